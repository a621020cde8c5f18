#pragma once
#include <QString>

// Reads a new account password: typed twice on the terminal without echo, or
// the first line of standard input when that is not a terminal. Never from
// the command line. Throws std::runtime_error when none can be read.
QString read_new_password();
