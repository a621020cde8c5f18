#pragma once

// SIGTERM and SIGINT end the event loop (QCoreApplication::quit), so the
// server closes its databases in order instead of being cut off.
void quit_on_termination_signals();
