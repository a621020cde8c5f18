/*
 * Edits the current unit's rule definition: three credit fields and a save button in the top bar
 * Panel4, and Chinese and English notes of which only one is shown at a time. load_rule_definition
 * opens DM.q_title for current_unit(context), and show_rule_definition copies its row into the
 * fields. clear_rule_fields puts defaults and emits fields_cleared. Saving first checks Panel4
 * through DM.check_input_panel, then the credits, then reopens q_title to choose between an update
 * and an insert through DM.q_tmp. The two page-change handlers switch the notes back to Chinese.
 */
#include "workspace/programs/rule_definition_page.h"
#include "core/dialogs.h"
#include "core/handler_guard.h"
#include "core/input_screen.h"
#include "text/number_text.h"
#include "statements/program_statements.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "core/unit_kind.h"
#include "widgets/color_button.h"
#include "workspace/common/enter_key_filter.h"
#include "workspace/common/unit_sql.h"
#include "workspace/common/widget_factory.h"
#include "workspace/common/work_context.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>
#include <optional>

namespace {

// Fixed pixel widths for the top bar fields; the program rule field is wider than the three credit
// fields.
constexpr int credit_field_width = 60;
constexpr int program_nm_width = 90;
constexpr int language_choice_width = 200;

// Every field of the page shows its text in blue.
template <typename Field>
Field *blue_field(Field *field, const QString &objectName)
{
    field->setObjectName(objectName);
    set_blue_text(field);
    return field;
}

// Adds the caption label before the field, so each caption sits to the left of its field in the
// row. The field is parented to bar and gets a fixed width.
QLineEdit *top_bar_field(QWidget *bar, QHBoxLayout *row, const QString &caption, const QString &objectName, int width)
{
    row->addWidget(new QLabel(caption, bar));
    auto *field = blue_field(new QLineEdit(bar), objectName);
    field->setFixedWidth(width);
    row->addWidget(field);
    return field;
}

// Builds a group box holding one blue memo with an always-visible vertical scroll bar. The memo is
// handed back through the reference parameter, so the caller's member pointer is set, and the box
// itself is returned for the layout.
QGroupBox *memo_box(QWidget *parent, const QString &caption, const QString &boxName, QPlainTextEdit *&memo,
                    const QString &memoName)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(boxName);
    memo = blue_field(new QPlainTextEdit(box), memoName);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(memo);
    return box;
}

} // namespace

RuleDefinitionPage::RuleDefinitionPage(const WorkContext &context, TDM &dm, QWidget *parent)
    : QWidget(parent), context(context), DM(dm)
{
    setObjectName(QStringLiteral("rule_definition_page"));
    auto *rows = new QVBoxLayout(this);

    // Panel4 is the widget ColorButton17Click passes to DM.check_input_panel, so only the widgets
    // inside it take part in that check.
    Panel4 = new QWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *bar = new QHBoxLayout(Panel4);
    bar->setContentsMargins(0, 0, 0, 0);
    e_graduate_credit = top_bar_field(Panel4, bar, QStringLiteral("最低畢業學分"), QStringLiteral("e_graduate_credit"),
                                      credit_field_width);
    e_bs_must_credit = top_bar_field(Panel4, bar, QStringLiteral("必修學分"), QStringLiteral("e_bs_must_credit"),
                                     credit_field_width);
    e_bs_general_credit = top_bar_field(Panel4, bar, QStringLiteral("校核心課程"),
                                        QStringLiteral("e_bs_general_credit"), credit_field_width);
    e_program_nm = top_bar_field(Panel4, bar, QStringLiteral("專業選修學程"), QStringLiteral("e_program_nm"),
                                 program_nm_width);
    // e_program_nm only displays the text given to show_program_rule. It is not part of
    // shown_definition and is never saved here.
    e_program_nm->setEnabled(false);
    EnterKeyFilter::install({e_graduate_credit, e_bs_must_credit, e_bs_general_credit, e_program_nm});
    ColorButton17 = new TColorButton(QStringLiteral("儲存&S"), Panel4);
    ColorButton17->setObjectName(QStringLiteral("ColorButton17"));
    ColorButton17->SetColor(Qt::yellow);
    bar->addWidget(ColorButton17);
    bar->addStretch(1);
    rows->addWidget(Panel4);

    // The notes lie outside Panel4, so the input screen never reads them.
    auto *notes = new QWidget(this);
    notes->setObjectName(QStringLiteral("p_rule_memo"));
    auto *notes_rows = new QVBoxLayout(notes);
    notes_rows->setContentsMargins(0, 0, 0, 0);
    RadioGroup1 = new QGroupBox(QStringLiteral("重要相關事項"), notes);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setFixedWidth(language_choice_width);
    RadioGroup1_chinese = new QRadioButton(QStringLiteral("中文"), RadioGroup1);
    RadioGroup1_english = new QRadioButton(QStringLiteral("英文"), RadioGroup1);
    // The ids 0 and 1 are what RadioGroup1Click reads through checkedId. Any id other than 1,
    // including -1 when nothing is checked, counts as Chinese.
    m_language = new QButtonGroup(this);
    m_language->addButton(RadioGroup1_chinese, 0);
    m_language->addButton(RadioGroup1_english, 1);
    auto *choices = new QGridLayout(RadioGroup1);
    choices->addWidget(RadioGroup1_chinese, 0, 0);
    choices->addWidget(RadioGroup1_english, 0, 1);
    notes_rows->addWidget(RadioGroup1, 0, Qt::AlignLeft);
    // Both text boxes take the same place; only the chosen one is shown.
    auto *texts = new QGridLayout;
    GroupBox3 = memo_box(notes, QStringLiteral("中文"), QStringLiteral("GroupBox3"), e_rule_memo,
                         QStringLiteral("e_rule_memo"));
    GroupBox14 = memo_box(notes, QStringLiteral("英文"), QStringLiteral("GroupBox14"), e_rule_engmemo,
                          QStringLiteral("e_rule_engmemo"));
    texts->addWidget(GroupBox3, 0, 0);
    // Both boxes share cell (0, 0), so they would overlap if both were visible.
    texts->addWidget(GroupBox14, 0, 0);
    notes_rows->addLayout(texts, 1);
    rows->addWidget(notes, 1);
    // Starts with Chinese checked and GroupBox14 hidden, so only one of the stacked boxes shows.
    show_chinese_memo();

    connect_guarded(ColorButton17, &QAbstractButton::clicked, this, &RuleDefinitionPage::ColorButton17Click);
    connect_guarded(m_language, &QButtonGroup::idClicked, this, &RuleDefinitionPage::RadioGroup1Click);
}

// Sets 128 graduation credits and 0 for the other two credit fields. For a department,
// credits_filled rejects those zeros until they are edited. e_program_nm is left as it was.
void RuleDefinitionPage::clear_rule_fields()
{
    e_bs_general_credit->setText(QStringLiteral("0"));
    e_graduate_credit->setText(QStringLiteral("128"));
    e_bs_must_credit->setText(QStringLiteral("0"));
    e_rule_memo->clear();
    e_rule_engmemo->clear();
    emit fields_cleared();
}

void RuleDefinitionPage::show_rule_definition()
{
    // Reads the current record of q_title, so load_rule_definition must have opened it first.
    const ClientDataSet &title = DM.q_title;
    if (title.RecordCount() == 0) {
        clear_rule_fields();
        e_graduate_credit->setText(QStringLiteral("128"));
        return;
    }
    e_bs_general_credit->setText(field_text(title, "bs_general_credit"));
    e_graduate_credit->setText(field_text(title, "graduate_credit"));
    e_rule_memo->setPlainText(field_text(title, "rule_memo"));
    e_rule_engmemo->setPlainText(field_text(title, "rule_engmemo"));
    e_bs_must_credit->setText(field_text(title, "bs_must_credit"));
}

void RuleDefinitionPage::show_program_rule(const QString &rule_text)
{
    e_program_nm->setText(rule_text);
}

RuleDefinitionTexts RuleDefinitionPage::shown_definition() const
{
    // Returns the graduate, required and general credits, then the Chinese and English notes,
    // exactly as typed, without any number check.
    return {e_graduate_credit->text(), e_bs_must_credit->text(), e_bs_general_credit->text(),
            e_rule_memo->toPlainText(), e_rule_engmemo->toPlainText()};
}

void RuleDefinitionPage::load_rule_definition()
{
    // The notes are read whole: a cut copy would be written back by the next save.
    ClientDataSet &title = DM.q_title;
    open_query(title, rule_definition_statement(current_unit(context)));
}

// Stops at the first field, in the order graduate, required, general, whose text is empty or
// exactly "0", shows its notice and returns false. A text such as "0.0" or " 0" passes this check
// and is left to credit_value.
bool RuleDefinitionPage::credits_filled()
{
    const std::array<std::pair<const QLineEdit *, QString>, 3> required = {{
        {e_graduate_credit, QStringLiteral("請填寫『最低畢業學分』!!")},
        {e_bs_must_credit, QStringLiteral("請填寫『必修學分』!!")},
        {e_bs_general_credit, QStringLiteral("請填寫『通識學分』!!")},
    }};
    for (const auto &[field, message] : required) {
        if (field->text().isEmpty() || field->text() == u"0") {
            Dialogs::instance().notice(message);
            return false;
        }
    }
    return true;
}

// Converts each field with credit_value in turn. On the first failure it shows that field's
// message and returns false, and any outputs already converted keep their values.
bool RuleDefinitionPage::credits_are_numbers(double &graduate, double &must, double &general)
{
    const std::array<std::tuple<const QLineEdit *, double *, QString>, 3> credits = {{
        {e_graduate_credit, &graduate, QStringLiteral("『最低畢業學分』須為數字，請確認!!")},
        {e_bs_must_credit, &must, QStringLiteral("『必修學分』須為數字，請確認!!")},
        {e_bs_general_credit, &general, QStringLiteral("『校核心課程』須為數字，請確認!!")},
    }};
    for (const auto &[field, number, message] : credits) {
        const std::optional<double> credit = credit_value(field->text());
        if (!credit) {
            Dialogs::instance().notice(message);
            return false;
        }
        *number = *credit;
    }
    return true;
}

void RuleDefinitionPage::ColorButton17Click()
{
    // A true result stops the save with sql_alert_msg before any credit checks run.
    if (DM.check_input_panel(Panel4)) {
        Dialogs::instance().notice(sql_alert_msg);
        return;
    }
    // A college may keep zero credits; a department must fill all three.
    if (context.cur_unit_kind() != unit_kind::college && !credits_filled())
        return;
    RuleDefinitionValues values;
    if (!credits_are_numbers(values.graduate_credit, values.bs_must_credit, values.bs_general_credit))
        return;
    values.rule_memo = e_rule_memo->toPlainText();
    values.rule_engmemo = e_rule_engmemo->toPlainText();
    const UnitOfYear unit = current_unit(context);

    // Reopens q_title, so the choice between update and insert rests on the database now rather
    // than on what was shown. The fields themselves are not refreshed.
    load_rule_definition();
    ClientDataSet &statement = DM.q_tmp;
    // A row in q_title means the unit already has a definition, so it is updated; with none, a new
    // row is inserted.
    if (DM.q_title.RecordCount() > 0) {
        exec_statement(statement, rule_definition_update_statement(unit, values));
        // The row can vanish between the query and the update (another client).
        if (statement.RowsAffected() == 0) {
            Dialogs::instance().notice(QStringLiteral("修改失敗!!查無本單位的基本資料，請重新取出資料!!"));
            return;
        }
        Dialogs::instance().notice(QStringLiteral("修改成功!!"));
    } else {
        // The insert path reports success without looking at RowsAffected.
        exec_statement(statement, rule_definition_insert_statement(unit, values));
        Dialogs::instance().notice(QStringLiteral("新增成功!!"));
    }
}

void RuleDefinitionPage::RadioGroup1Click()
{
    // Shows exactly one of the two boxes. For example, checkedId 1 shows GroupBox14 and hides
    // GroupBox3.
    const bool chinese = m_language->checkedId() != 1;
    GroupBox3->setVisible(chinese);
    GroupBox14->setVisible(!chinese);
}

void RuleDefinitionPage::show_chinese_memo()
{
    RadioGroup1_chinese->setChecked(true);
    GroupBox3->show();
    GroupBox14->hide();
}

// Each change of the tab shown resets the notes to Chinese, whichever language was chosen before.
void RuleDefinitionPage::Page_bsChange()
{
    show_chinese_memo();
}

// Does the same reset as Page_bsChange, for the other tab widget.
void RuleDefinitionPage::desg_bs_pageChange()
{
    show_chinese_memo();
}
