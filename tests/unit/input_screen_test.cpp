/*
 * Tests the input screen: check_sql_word on single texts, and check_input_panel, which walks a
 * widget tree and returns true when any edit field holds a forbidden token. The screen cases fix
 * the rules: spaces are removed and letters lowered before a substring match. So "dropout" is
 * refused, and "union all" is refused while "union" alone is not. RulePanel builds a nested panel
 * of many widget kinds to show which are screened and which are skipped.
 */
#include "core/input_screen.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

namespace {

struct ScreenCase {
    const char16_t *text;
    bool forbidden;
};

// Each case gives a text and whether it must be refused.
const ScreenCase screen_cases[] = {
    {u"", false},
    {u"資訊工程學程", false},
    {u"Computer Science Program", false},
    {u"3", false},
    {u"學程：一", false},
    {u"update", true},
    {u"UpDaTe", true},
    {u"up date", true},            // spaces are removed first
    {u"U P D A T E", true},
    {u"up\tdate", false},          // a tab is not removed
    {u"O'Neil", true},             // any apostrophe
    {u"a=b", true},
    {u"x /* note", true},
    {u"a--b", true},
    {u"dropout", true},            // a word that merely contains a token
    {u"Delete", true},
    {u"INSERT", true},
    {u"union all", true},
    {u"union", false},
    {u"LEFT JOIN", true},
    {u"right join", true},
    {u"TRUNCATE", true},
    {u"or 1 = 1", true},
    {u"a-b", false},
    {u"a/b*c", false},
    {u"ｄｒｏｐ", false},           // full-width letters are not the word
};

TEST(CheckSqlWord, RefusesTextsHoldingATokenWithSpacesRemovedAndLettersLowered)
{
    for (const ScreenCase &c : screen_cases) {
        const QString text = QString::fromUtf16(c.text);
        // The text is printed on failure to name the case.
        EXPECT_EQ(check_sql_word(text), c.forbidden) << text.toStdString();
    }
}

TEST(CheckSqlWord, AlertMessageIsTheSystemsText)
{
    // The alert text is compared character for character after UTF-8 decoding.
    EXPECT_EQ(sql_alert_msg, QString::fromUtf8("中斷執行!輸入資料有安全疑慮!!"));
}

// A panel like the rule panels: edits directly in it and in a nested group,
// next to combo boxes, a spin box, a grid, labels and buttons.
struct RulePanel {
    // Every widget is parented, directly or through the group, to panel, which frees them all when
    // RulePanel goes.
    RulePanel()
    {
        auto layout = new QVBoxLayout(&panel);
        label = new QLabel(QStringLiteral("drop"), &panel);
        edit = new QLineEdit(&panel);
        combo = new QComboBox(&panel);
        combo->setEditable(true);
        fixed_combo = new QComboBox(&panel);
        spin = new QSpinBox(&panel);
        grid = new QTableWidget(1, 1, &panel);
        button = new QPushButton(QStringLiteral("delete"), &panel);
        auto group = new QGroupBox(&panel);
        auto inner = new QFrame(group);
        nested_edit = new QLineEdit(inner);
        memo = new QTextEdit(inner);
        plain_memo = new QPlainTextEdit(group);
        masked = new QLineEdit(group);
        // The mask "AAAAAA;_" takes six letters, exactly enough for "UPDATE".
        masked->setInputMask(QStringLiteral("AAAAAA;_"));
        // The casts give the initializer list a single element type.
        for (QWidget *w : {static_cast<QWidget *>(label), static_cast<QWidget *>(edit),
                           static_cast<QWidget *>(combo), static_cast<QWidget *>(fixed_combo),
                           static_cast<QWidget *>(spin), static_cast<QWidget *>(grid),
                           static_cast<QWidget *>(button), static_cast<QWidget *>(group)})
            layout->addWidget(w);
        auto group_layout = new QVBoxLayout(group);
        group_layout->addWidget(inner);
        group_layout->addWidget(plain_memo);
        group_layout->addWidget(masked);
        auto inner_layout = new QVBoxLayout(inner);
        inner_layout->addWidget(nested_edit);
        inner_layout->addWidget(memo);
    }

    QWidget panel;
    QLabel *label;
    QLineEdit *edit;
    QComboBox *combo;
    QComboBox *fixed_combo;
    QSpinBox *spin;
    QTableWidget *grid;
    QPushButton *button;
    QLineEdit *nested_edit;
    QTextEdit *memo;
    QPlainTextEdit *plain_memo;
    QLineEdit *masked;
};

TEST(CheckInputPanel, CleanFieldsAndOtherControlsPass)
{
    RulePanel p;
    p.edit->setText(QStringLiteral("20"));
    p.nested_edit->setText(QStringLiteral("資訊學程"));
    p.memo->setPlainText(QStringLiteral("註記：無"));
    // Whatever the combo boxes, spin boxes, grids, labels and buttons hold is not screened.
    p.combo->setEditText(QStringLiteral("delete from x"));
    // A fixed combo's items, and the spin box prefix below, show that screened text comes only
    // from edit fields.
    p.fixed_combo->addItem(QStringLiteral("a=b"));
    p.spin->setPrefix(QStringLiteral("--"));
    p.grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("drop")));
    p.grid->editItem(p.grid->item(0, 0)); // an open cell editor is a line edit inside the grid
    // false means nothing forbidden was found anywhere in the panel.
    EXPECT_FALSE(check_input_panel(&p.panel));
}

TEST(CheckInputPanel, AForbiddenTokenInAnyEditFieldIsFound)
{
    struct FieldCase {
        const char *name;
        std::function<void(RulePanel &)> fill;
    };
    const FieldCase cases[] = {
        {"edit", [](RulePanel &p) { p.edit->setText(QStringLiteral("x' or '1'='1")); }},
        {"nested edit", [](RulePanel &p) { p.nested_edit->setText(QStringLiteral("Drop table")); }},
        {"memo", [](RulePanel &p) { p.memo->setPlainText(QStringLiteral("line\nunion all")); }},
        {"plain memo", [](RulePanel &p) { p.plain_memo->setPlainText(QStringLiteral("a--")); }},
        {"masked edit", [](RulePanel &p) { p.masked->setText(QStringLiteral("UPDATE")); }},
        {"hidden edit", [](RulePanel &p) {
             p.edit->setText(QStringLiteral("delete"));
             // Hiding the edit does not exempt it from the screen.
             p.edit->hide();
         }},
        {"read-only edit", [](RulePanel &p) {
             p.nested_edit->setText(QStringLiteral("a=b"));
             // A read-only edit is screened just the same.
             p.nested_edit->setReadOnly(true);
         }},
    };
    // A new panel for each case keeps one case's text from deciding another's result.
    for (const FieldCase &c : cases) {
        RulePanel fresh;
        c.fill(fresh);
        EXPECT_TRUE(check_input_panel(&fresh.panel)) << c.name;
    }
}

TEST(CheckInputPanel, PanelOfComboBoxesOnlyPassesWhateverTheyHold)
{
    QWidget panel;
    auto editable = new QComboBox(&panel);
    editable->setEditable(true);
    editable->setEditText(QStringLiteral("delete"));
    auto listed = new QComboBox(&panel);
    listed->addItem(QStringLiteral("drop"));
    // QDoubleSpinBox is skipped just like QSpinBox.
    auto spin = new QDoubleSpinBox(&panel);
    spin->setPrefix(QStringLiteral("="));
    EXPECT_FALSE(check_input_panel(&panel));
    // A null panel counts as holding nothing forbidden.
    EXPECT_FALSE(check_input_panel(nullptr));
}

} // namespace
