#pragma once
#include "core/dialogs.h"

// The production dialogs: modal message boxes over the active window.
class MessageBoxDialogs : public Dialogs {
public:
    void notice(const QString &text) override;
    void information(const QString &text) override;
    bool question(const QString &text) override;
    void error(const QString &text) override;
};
