#pragma once

class QCoreApplication;

// Qt's own texts (the file and print dialogs, the buttons of message boxes)
// in Traditional Chinese, like the rest of the program, whatever the
// system's language. Returns false when Qt's translations are not installed;
// Qt's texts then stay in English.
bool install_qt_translations(QCoreApplication &app);
