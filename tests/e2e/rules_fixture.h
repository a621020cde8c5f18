#pragma once
#include "tests/support/workspace_fixture.h"

#include <QListWidget>
#include <QTest>

// What the tests of the two N-choose-M pages share: the demo units they work
// on, the first new key of the rule series and the user's double-click.
namespace rules_fixture {

inline const QStringList ma_class = {QStringLiteral("理工學院"), QStringLiteral("數學系"), QStringLiteral("學士班")};
inline const QStringList ph_class = {QStringLiteral("理工學院"), QStringLiteral("物理系"), QStringLiteral("學士班")};
inline const QStringList se_class = {QStringLiteral("理工學院"), QStringLiteral("理工學院學士班")};

inline const QString statistics = QStringLiteral("1140000005:統計學程");

// The first key the series 710,6 and 710,7 issue on the demo database.
inline const QString first_new_key = QStringLiteral("1140001000");

// A mouse double-click on an item, which the user has selected with the first click.
inline void double_click(QListWidget *list, QListWidgetItem *item)
{
    list->setCurrentItem(item);
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

} // namespace rules_fixture
