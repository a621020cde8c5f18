#include "tests/e2e/unit_fixture.h"
#include "workspace/common/tab_pages.h"
#include "workspace/rules/program_sel_page.h"
#include "workspace/shell/drop_down_box.h"
#include "workspace/programs/program_page.h"
#include "workspace/programs/rule_definition_page.h"
#include "workspace/shell/unit_load.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

using Kind = DialogsRecorder::Kind;

const QStringList all_work_tabs = {"Tab_program", "Tab_bs", "Tab_prt"};
const QStringList report_tab_only = {"Tab_prt"};
const QString closed_notice = QStringLiteral("課務組尚未開放維護權限，目前僅有報表查詢功能!!");

QString planning_year_message(const char *year)
{
    return QStringLiteral("目前規劃年為114年，您取出的資料為%1年；\n\r因此僅有報表查詢功能，請確認!!")
        .arg(QString::fromUtf8(year));
}

const QStringList mathematics = {QStringLiteral("理工學院"), QStringLiteral("數學系"), QStringLiteral("學士班")};

// Keeps what status panel 1 said, and the last statements of the two data
// sets a program rule can be read on, when each notice came up.
class StatusAtNotice : public DialogsRecorder {
public:
    explicit StatusAtNotice(const Tf_kestrova &window) : m_window(window) {}
    void notice(const QString &text) override
    {
        statuses << m_window.status_panel(1)->text();
        q_tmp_statements << m_window.DM.q_tmp.SQL();
        q_prgsel_statements << m_window.DM.q_prgsel.SQL();
        DialogsRecorder::notice(text);
    }
    QStringList statuses;
    QStringList q_tmp_statements;
    QStringList q_prgsel_statements;

private:
    const Tf_kestrova &m_window;
};

class UnitChoiceTest : public UnitWorkspaceTest {
protected:
    // The work area is gone and nothing names a unit.
    void expect_no_unit()
    {
        EXPECT_TRUE(window.Page_bs->isHidden());
        EXPECT_EQ(window.context().cur_dep_id(), "");
        EXPECT_EQ(window.context().cur_depyr_code(), "");
        EXPECT_EQ(window.context().cur_unit_kind(), "");
        EXPECT_EQ(panel().login_depyr_code->text(), "");
        EXPECT_EQ(window.status_panel(1)->text(), "");
        EXPECT_EQ(panel().login_college->currentText(), "");
        EXPECT_EQ(panel().login_dep->currentText(), "");
        EXPECT_EQ(panel().login_class->currentText(), "");
        EXPECT_EQ(window.top_panel->lab_d_type->text(), "");
    }

    QLineEdit *show1() { return window.unit_load->show1; }
    bool show1_shown() { return !show1()->isHidden(); }
};

TEST_F(UnitChoiceTest, ChoosingADepartmentClassLoadsTheUnit)
{
    log_in("office");
    query_year(QStringLiteral("114"));

    choose(mathematics);

    EXPECT_EQ(dialogs.texts(), QStringList{});
    EXPECT_FALSE(window.Page_bs->isHidden());
    EXPECT_EQ(window.context().cur_rule_year(), "114");
    EXPECT_EQ(window.context().cur_dep_id(), "MA__");
    EXPECT_EQ(window.context().cur_depyr_code(), "2100114B0001");
    EXPECT_EQ(window.context().cur_unit_kind(), "系");
    EXPECT_EQ(window.context().cur_s1_class(), "");
    EXPECT_EQ(panel().login_college->currentText(), "理工學院");
    EXPECT_EQ(panel().login_dep->currentText(), "數學系");
    EXPECT_EQ(panel().login_class->currentText(), "學士班");
    EXPECT_EQ(panel().login_depyr_code->text(), "2100114B0001");
    EXPECT_EQ(window.top_panel->lab_d_type->text(), "B");
    EXPECT_EQ(window.status_panel(1)->text(), "MA__:2100114B0001:林課務");
    EXPECT_EQ(dm.q_tempget.FieldNames(),
              (QStringList{"college_code", "college_name", "college_d_type", "college_level", "department_code",
                           "department_name", "department_d_type", "department_level", "class_code", "class_name",
                           "class_d_type", "class_dep_level", "class_location"}));

    EXPECT_EQ(work_tabs_shown(), all_work_tabs);
    EXPECT_EQ(window.Page_bs->currentWidget(), window.Tab_program);
    EXPECT_EQ(window.Page_prg->currentWidget(), window.tab_prg);
    EXPECT_TRUE(tab_shown(window.Tab_prgsel));
    EXPECT_FALSE(tab_shown(window.tab_prgdep));
    EXPECT_FALSE(tab_shown(window.Tab_bs_pre_subj));
    EXPECT_FALSE(tab_shown(window.tab_subj_overlap));
    EXPECT_TRUE(tab_shown(window.tab_bs_subject_group));
    EXPECT_FALSE(tab_shown(window.tab_bs_subject_use));
    EXPECT_FALSE(tab_shown(window.tab_bs_subject_grp));
    EXPECT_FALSE(show1_shown());

    // The newest own program, the rule definition and the program rule.
    EXPECT_EQ(window.program_page->e_program_id->text(), "1140000007");
    const RuleDefinitionPage &rules = *window.rule_definition_page;
    EXPECT_EQ(rules.e_graduate_credit->text(), "128");
    EXPECT_EQ(rules.e_bs_must_credit->text(), "60");
    EXPECT_EQ(rules.e_bs_general_credit->text(), "28");
    EXPECT_TRUE(rules.e_rule_memo->toPlainText().startsWith(QStringLiteral("一、本系學生須修畢基礎科學學程。")));
    EXPECT_EQ(rules.e_program_nm->text(), "三選二");
    EXPECT_EQ(window.program_sel_page->e_selmas_id->text(), "1140000201");
}

TEST_F(UnitChoiceTest, AUnitWithoutRuleDefinitionOrProgramRuleGetsTheDefaults)
{
    log_in("office");
    query_year(QStringLiteral("114"));
    choose(mathematics);

    choose({QStringLiteral("理工學院"), QStringLiteral("物理系"), QStringLiteral("學士班")});

    const RuleDefinitionPage &rules = *window.rule_definition_page;
    EXPECT_EQ(rules.e_graduate_credit->text(), "128");
    EXPECT_EQ(rules.e_bs_must_credit->text(), "0");
    EXPECT_EQ(rules.e_bs_general_credit->text(), "0");
    EXPECT_EQ(rules.e_rule_memo->toPlainText(), "");
    EXPECT_EQ(rules.e_program_nm->text(), "");
    EXPECT_EQ(window.program_sel_page->e_selmas_id->text(), "");
    EXPECT_EQ(window.status_panel(1)->text(), "PH__:2200114B0001:林課務");
}

// The kind of unit follows the class's parent, and the program types offered
// follow the kind and the rule year.
TEST_F(UnitChoiceTest, EachUnitKindIsOfferedItsProgramTypesForTheRuleYear)
{
    const QStringList college_class = {QStringLiteral("理工學院"), QStringLiteral("理工學院學士班")};
    const QString basic = QStringLiteral("1:基礎學程");
    const QString core = QStringLiteral("2:系核心學程");
    const QString elective = QStringLiteral("3:專業選修學程");
    const QString cross = QStringLiteral("4:跨領域學程");
    struct Case {
        const char *year;
        QStringList path;
        const char *kind;
        QStringList types;
        QStringList boxes; // college, department, class, class type
    };
    const QStringList college_boxes = {QStringLiteral("示範大學"), QStringLiteral("理工學院"),
                                       QStringLiteral("理工學院學士班"), QStringLiteral("B")};
    const Case cases[] = {
        {"114", college_class, "院", {basic, elective, cross}, college_boxes},
        {"110", college_class, "院", {basic, elective, cross}, college_boxes},
        {"109", college_class, "院", {basic, cross}, college_boxes},
        {"108", college_class, "院", {basic, cross}, college_boxes},
        {"106", college_class, "院", {basic, cross}, college_boxes},
        {"105", college_class, "院", {basic, elective}, college_boxes},
        {"114", mathematics, "系", {basic, core, elective},
         {QStringLiteral("理工學院"), QStringLiteral("數學系"), QStringLiteral("學士班"), QStringLiteral("B")}},
        {"114",
         {QStringLiteral("理工學院"), QStringLiteral("數學系"), QStringLiteral("碩士班"), QStringLiteral("甲組")},
         "系",
         {basic, core, elective},
         {QStringLiteral("數學系"), QStringLiteral("碩士班"), QStringLiteral("甲組"), QStringLiteral("G")}},
        {"113", mathematics, "系", {basic, core, elective},
         {QStringLiteral("理工學院"), QStringLiteral("數學系"), QStringLiteral("學士班"), QStringLiteral("B")}},
    };
    log_in("office");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.year) + " " + c.path.join(u'/').toStdString());
        query_year(QString::fromUtf8(c.year));

        choose(c.path);

        EXPECT_EQ(dialogs.texts(), QStringList{});
        EXPECT_EQ(window.context().cur_unit_kind(), QString::fromUtf8(c.kind));
        EXPECT_EQ(items_of(window.program_page->e_program_type_id), c.types);
        EXPECT_EQ((QStringList{panel().login_college->currentText(), panel().login_dep->currentText(),
                               panel().login_class->currentText(), window.top_panel->lab_d_type->text()}),
                  c.boxes);
        const bool college = c.kind == std::string("院");
        EXPECT_EQ(tab_shown(window.Tab_prgsel), !college);
        EXPECT_EQ(tab_shown(window.tab_prgdep), college);
    }
}

TEST_F(UnitChoiceTest, TheClassificationCodeOfTheChosenClassIsKept)
{
    log_in("office");
    query_year(QStringLiteral("114"));

    choose({QStringLiteral("工學院"), QStringLiteral("跨域學士班")});

    EXPECT_EQ(window.context().cur_s1_class(), "IS");
    EXPECT_EQ(window.context().cur_dep_id(), "CE__");
    EXPECT_EQ(window.context().cur_unit_kind(), "院");
}

// Colleges, departments, classes with children and classes whose flag is not
// "2" cannot be chosen: the work area goes and the boxes are emptied.
TEST_F(UnitChoiceTest, ANodeThatCannotBeChosenHidesTheWorkArea)
{
    const QStringList nodes[] = {
        {QStringLiteral("理工學院")},
        {QStringLiteral("理工學院"), QStringLiteral("數學系")},
        {QStringLiteral("理工學院"), QStringLiteral("數學系"), QStringLiteral("碩士班")},
        {QStringLiteral("理工學院"), QStringLiteral("數學系"), QStringLiteral("博士班")},
        {QStringLiteral("工學院"), QStringLiteral("工程研究中心")},
    };
    log_in("office");
    query_year(QStringLiteral("114"));
    for (const QStringList &path : nodes) {
        SCOPED_TRACE(path.join(u'/').toStdString());
        choose(mathematics);
        ASSERT_EQ(window.context().cur_depyr_code(), "2100114B0001");

        choose(path);

        expect_no_unit();
        EXPECT_EQ(dialogs.texts(), QStringList{});
    }
}

// A class whose chain does not decide a unit kind, whose chain is missing, or
// whose department has no name stops like a class that cannot be chosen;
// the kind of the unit chosen before is never kept.
TEST_F(UnitChoiceTest, AClassWithoutAUsableChainStopsTheChoice)
{
    struct Case {
        QStringList path;
        QStringList messages;
    };
    const Case cases[] = {
        {{QStringLiteral("研究中心"), QStringLiteral("中心學程班")}, {}}, // a class under an X unit
        {{QStringLiteral("停招學士班")}, {QStringLiteral("查無學制，請洽課務組")}},
        {{QString(), QStringLiteral("無名學士班")}, {QStringLiteral("院系別不可空白，請確認!!")}},
    };
    log_in("office");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.join(u'/').toStdString());
        query_year(QStringLiteral("114"));
        choose(mathematics);
        ASSERT_EQ(window.context().cur_unit_kind(), "系");
        query_year(QStringLiteral("151"));
        dialogs.clear();

        choose(c.path);

        EXPECT_EQ(dialogs.texts(), c.messages);
        expect_no_unit();
    }
}

// A load that fails half way leaves no unit whose rights were not decided.
TEST_F(UnitChoiceTest, ALoadThatFailsHidesTheWorkArea)
{
    log_in("office");
    query_year(QStringLiteral("114"));
    choose(mathematics);
    panel().e_rule_year->setEditText(QStringLiteral("11a")); // no change event from code

    choose(mathematics);

    EXPECT_EQ(dialogs.texts(Kind::Error), QStringList{QStringLiteral("'11a' is not a valid integer value")});
    expect_no_unit();
}

// Full maintenance for the office and for everyone else in the planning year
// while the planning control is not "OFF"; the report tab alone otherwise.
TEST_F(UnitChoiceTest, TheRightsFollowTheOfficeFlagThePlanningYearAndTheControl)
{
    struct Case {
        const char *account;
        const char *control;
        const char *year;
        QStringList tabs;
        QStringList messages;
        bool notice_shown;
    };
    const Case cases[] = {
        {"dept", "ON", "114", all_work_tabs, {}, false},
        {"dept", "ON", "113", report_tab_only, {planning_year_message("113")}, false},
        {"dept", "OFF", "114", report_tab_only, {}, true},
        {"dept", "OFF", "113", report_tab_only, {planning_year_message("113")}, true},
        {"blank", "ON", "114", all_work_tabs, {}, false},
        {"blank", "ON", "113", report_tab_only, {planning_year_message("113")}, false},
        {"office", "OFF", "113", all_work_tabs, {}, false},
        {"office", "ON", "113", all_work_tabs, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.account) + " " + c.control + " " + c.year);
        set_config(planning_control_item, QString::fromUtf8(c.control));
        log_in(c.account);
        query_year(QString::fromUtf8(c.year));
        const bool office = c.account == std::string("office");
        dialogs.clear();

        choose(office ? mathematics : QStringList{QStringLiteral("學士班")});

        EXPECT_EQ(dialogs.texts(), c.messages);
        EXPECT_EQ(work_tabs_shown(), c.tabs);
        EXPECT_EQ(show1_shown(), c.notice_shown);
        EXPECT_EQ(show1()->text(), c.notice_shown ? closed_notice : QString());
        log_out();
    }
}

// Status panel 1 names the unit, with the typed account while the rights are
// decided unless the flag is "false", and with the person's name once loaded.
TEST_F(UnitChoiceTest, StatusPanelOneNamesTheChosenUnit)
{
    struct Case {
        const char *account;
        const char *during_load;
        const char *loaded;
    };
    const Case cases[] = {
        {"dept", "MA__:2100113B0001", "MA__:2100113B0001:張助理"},
        {"blank", "MA__:2100113B0001(blank)", "MA__:2100113B0001:趙空白"},
    };
    StatusAtNotice recorder(window); // in place of the fixture's recorder until the test ends
    for (const Case &c : cases) {
        SCOPED_TRACE(c.account);
        recorder.statuses.clear();
        log_in(c.account);
        query_year(QStringLiteral("113"));

        choose({QStringLiteral("學士班")}); // report-only: the planning-year message comes up during the load

        EXPECT_EQ(recorder.statuses, QStringList{QString::fromUtf8(c.during_load)});
        EXPECT_EQ(window.status_panel(1)->text(), QString::fromUtf8(c.loaded));
        log_out();
    }
}

// The unit's program rule is read on the scratch data set, just before the
// rights are decided; the program-rule tab keeps its own data set.
TEST_F(UnitChoiceTest, TheProgramRuleOfTheUnitIsReadOnTheScratchDataSet)
{
    StatusAtNotice recorder(window);
    log_in("dept");
    query_year(QStringLiteral("113"));

    choose({QStringLiteral("學士班")}); // the planning-year message follows the rule query

    EXPECT_EQ(recorder.q_tmp_statements,
              QStringList{QStringLiteral("select * from velm_dbase..rule_program_selmas where rule_year=113"
                                         " and dep_id='MA__' and depyr_code='2100113B0001'")});
    EXPECT_EQ(recorder.q_prgsel_statements, QStringList{QString()});
}

} // namespace
