#pragma once
#include <QString>
#include <QStringList>

// The one dialogs service: plain notice, information box with OK, Yes/No
// question, error. Production shows message boxes; tests install a recorder.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void notice(const QString &text) = 0;      // plain message box
    virtual void information(const QString &text) = 0; // information box with OK (completion of a delete)
    virtual bool question(const QString &text) = 0;    // Yes/No; true for Yes
    virtual void error(const QString &text) = 0;       // the application's default error handler

    static Dialogs &instance();
    static void install(Dialogs *dialogs); // nullptr restores the message boxes

    // Lines of a multi-line message are joined with LF then CR.
    static QString lines(const QStringList &parts);
};
