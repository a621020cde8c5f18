/*
 * Helpers for the N-choose-M pages: a narrow blue count field, a refusal of negative typed counts,
 * and a rule's Chinese reading built from two numerals.
 */
#include "workspace/rules/n_choose_m.h"
#include "core/chinese_numerals.h"
#include "core/dialogs.h"
#include "text/number_text.h"
#include "workspace/common/widget_factory.h"

#include <QLineEdit>

QLineEdit *make_count_field(const QString &name, QWidget *parent)
{
    auto *field = make_field<QLineEdit>(name, parent);
    field->setFixedWidth(60);
    set_blue_text(field);
    return field;
}

std::optional<int> rule_count(const QString &typed, const QString &caption)
{
    const int count = str_to_int(typed);
    // Zero passes, so a rule of 零選零 can be stored; only a count below zero stops the caller.
    if (count < 0) {
        Dialogs::instance().notice(QStringLiteral("『%1』不可為負數!!").arg(caption));
        return std::nullopt;
    }
    return count;
}

QString chinese_n_choose_m(int n, int m)
{
    return NumToChinese(n) + QStringLiteral("選") + NumToChinese(m);
}
