#include "core/input_screen.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <array>
#include <optional>

namespace {

// Tested in this order; "or1=1" and "''=''" stay although "=" already covers them.
const std::array<QString, 14> forbidden_tokens = {
    QStringLiteral("'"),        QStringLiteral("--"),       QStringLiteral("/*"),
    QStringLiteral("="),        QStringLiteral("or1=1"),    QStringLiteral("''=''"),
    QStringLiteral("delete"),   QStringLiteral("update"),   QStringLiteral("insert"),
    QStringLiteral("unionall"), QStringLiteral("leftjoin"), QStringLiteral("rightjoin"),
    QStringLiteral("drop"),     QStringLiteral("truncate"),
};

// Only A-Z are lowered, whatever the locale: the tokens are plain ASCII.
QString screen_form(const QString &text)
{
    QString form;
    form.reserve(text.size());
    for (QChar c : text) {
        if (c == u' ')
            continue;
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
        form.append(c);
    }
    return form;
}

// The text of a widget that counts as an edit field, or nothing.
std::optional<QString> edit_text(const QWidget *widget)
{
    if (auto edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (auto memo = qobject_cast<const QTextEdit *>(widget))
        return memo->toPlainText();
    if (auto memo = qobject_cast<const QPlainTextEdit *>(widget))
        return memo->toPlainText();
    return std::nullopt;
}

// Their inner line edits and viewports are parts of them, not fields of the panel.
bool is_closed_control(const QWidget *widget)
{
    return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QAbstractItemView *>(widget);
}

} // namespace

bool check_sql_word(const QString &text)
{
    const QString form = screen_form(text);
    for (const QString &token : forbidden_tokens) {
        if (form.contains(token))
            return true;
    }
    return false;
}

bool check_input_panel(const QWidget *panel)
{
    if (!panel)
        return false;
    const QObjectList &children = panel->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto child = qobject_cast<const QWidget *>(*it);
        if (!child || child->isWindow() || is_closed_control(child))
            continue;
        if (auto text = edit_text(child)) {
            if (check_sql_word(*text))
                return true;
        } else if (check_input_panel(child)) {
            return true;
        }
    }
    return false;
}
