#include "tests/e2e/unit_fixture.h"
#include "workspace/common/tab_pages.h"
#include "workspace/shell/drop_down_box.h"

namespace {

using Kind = DialogsRecorder::Kind;

const QString no_units = QStringLiteral("無助理權限資料!!請洽課務組!!");

// The office's tree of 114: colleges and departments in query order, classes
// and the other unit types reversed among their siblings; nothing of the
// excluded 通識中心 (TH__) and nothing under the M and P rows.
const QStringList office_tree_114 = {
    QStringLiteral("理工學院"),
    QStringLiteral("  理工學院學士班"),
    QStringLiteral("  數學系"),
    QStringLiteral("    博士班"),
    QStringLiteral("    碩士班"),
    QStringLiteral("      甲組"),
    QStringLiteral("    學士班"),
    QStringLiteral("  物理系"),
    QStringLiteral("    學士班"),
    QStringLiteral("工學院"),
    QStringLiteral("  跨域學士班"),
    QStringLiteral("  工學院學士班"),
    QStringLiteral("  工程研究中心"),
    QStringLiteral("    材料實驗室"),
};

class UnitTreeTest : public UnitWorkspaceTest {};

TEST_F(UnitTreeTest, LogInFillsTheYearsWithoutBuildingTheTree)
{
    log_in("office");

    QStringList years;
    for (int year = 114; year >= 96; --year)
        years << QString::number(year);
    EXPECT_EQ(items_of(panel().e_rule_year), years);
    EXPECT_EQ(panel().e_rule_year->currentText(), "114");
    EXPECT_EQ(panel().tr->topLevelItemCount(), 0);
    EXPECT_EQ(dialogs.texts(), QStringList{});
}

// Who sees which units: the office flag "true" sees the whole year; everyone
// else sees the units assigned to them for that year under 課務系統使用人員
// of role version 0, at the root level when their parents are not shown.
TEST_F(UnitTreeTest, TheTreeHoldsTheUnitsThePersonMaySee)
{
    struct Case {
        const char *account;
        const char *year;
        QStringList tree;
    };
    const Case cases[] = {
        {"office", "114", office_tree_114},
        {"prog", "114", office_tree_114}, // 程式設計員 as the last role
        {"dept", "114", {QStringLiteral("甲組"), QStringLiteral("學士班")}},
        {"dept", "113", {QStringLiteral("學士班")}},
        {"dept", "112", {}},
        {"blank", "114", {QStringLiteral("學士班")}}, // the empty flag
        {"norole", "114", {}},                       // assigned under role version 1 only
        {"mixed", "114", {}},                        // 課務組 then a guest role: no assignment read
        {"office", "150", {QStringLiteral("數學系")}}, // one unit of each excluded code beside it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.account) + " " + c.year);
        log_in(c.account);
        dialogs.clear();

        query_year(QString::fromUtf8(c.year));

        EXPECT_EQ(tree_lines(), c.tree);
        EXPECT_EQ(dialogs.texts(), c.tree.isEmpty() ? QStringList{no_units} : QStringList{});
        log_out();
    }
}

TEST_F(UnitTreeTest, OnlyTheTopmostNodeIsExpandedAndEveryNodeCarriesItsUnitRow)
{
    log_in("office");
    query_year(QStringLiteral("114"));

    EXPECT_TRUE(node({QStringLiteral("理工學院")})->isExpanded());
    EXPECT_FALSE(node({QStringLiteral("工學院")})->isExpanded());
    EXPECT_FALSE(node({QStringLiteral("理工學院"), QStringLiteral("數學系")})->isExpanded());
    EXPECT_EQ(dm.q1.FieldNames(), (QStringList{"depyr_id1", "dep_name1", "d_type", "dep_level", "aa_flag", "s1_class",
                                               "dorder", "parent", "d_order", "depyr_code", "dep_code", "location"}));

    const Tnodedata *unit =
        panel().node_data(node({QStringLiteral("工學院"), QStringLiteral("跨域學士班")}));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->depyr_id, 114042);
    EXPECT_EQ(unit->parent, 114040);
    EXPECT_EQ(unit->dep_level, 2);
    EXPECT_EQ(unit->d_type, "B");
    EXPECT_EQ(unit->depyr_code, "3000114B0002");
    EXPECT_EQ(unit->dep_code, "CE__");
    EXPECT_EQ(unit->dep_name, "跨域學士班");
    EXPECT_EQ(unit->location, "校本部");
    EXPECT_EQ(unit->aa_flag, "2");
    EXPECT_EQ(unit->s1_class, "IS");
}

// Choosing another year in the list rebuilds the tree; a year without units
// empties it and leaves the work tabs hidden, so no unit of the year before
// can be clicked.
TEST_F(UnitTreeTest, ChoosingAYearWithoutUnitsEmptiesTheTreeAndHidesTheWorkTabs)
{
    log_in("dept");
    query_year(QStringLiteral("114"));
    choose({QStringLiteral("學士班")});
    ASSERT_EQ(work_tabs_shown(), (QStringList{"Tab_program", "Tab_bs", "Tab_prt"}));
    dialogs.clear();

    panel().e_rule_year->setCurrentIndex(0);
    QTest::keyClick(panel().e_rule_year, Qt::Key_Down); // 113
    EXPECT_EQ(window.context().cur_rule_year(), "113");
    EXPECT_EQ(tree_lines(), QStringList{QStringLiteral("學士班")});
    EXPECT_EQ(work_tabs_shown(), QStringList{});
    EXPECT_EQ(dialogs.texts(), QStringList{});

    QTest::keyClick(panel().e_rule_year, Qt::Key_Down); // 112
    EXPECT_EQ(window.context().cur_rule_year(), "112");
    EXPECT_EQ(tree_lines(), QStringList{});
    EXPECT_EQ(work_tabs_shown(), QStringList{});
    EXPECT_EQ(dialogs.texts(), QStringList{no_units});
}

// Every keystroke is a change of the year: each builds the tree of the text
// typed so far.
// A typed year waits for 年度查詢: no half-typed year is taken on the way.
TEST_F(UnitTreeTest, ATypedYearNotInTheListBuildsItsTreeOnQuery)
{
    log_in("office");
    QLineEdit *year = panel().e_rule_year->lineEdit();
    year->selectAll();

    QTest::keyClicks(year, QStringLiteral("150"));
    EXPECT_EQ(panel().tr->topLevelItemCount(), 0);
    EXPECT_EQ(dialogs.texts(), QStringList{});

    panel().btn_supper->click();
    EXPECT_EQ(window.context().cur_rule_year(), "150");
    EXPECT_EQ(tree_lines(), QStringList{QStringLiteral("數學系")});
    EXPECT_EQ(dialogs.texts(), QStringList{});
}

// A year that is not a whole number gets one notice on 年度查詢, before any
// statement, and the tree of the year before is gone; typing it raised nothing.
TEST_F(UnitTreeTest, AYearThatIsNotAWholeNumberIsRefusedBeforeAnyStatement)
{
    log_in("office");
    query_year(QStringLiteral("114"));
    const QString last_statement = dm.q1.SQL();
    QLineEdit *year = panel().e_rule_year->lineEdit();

    for (const QString &typed : {QStringLiteral("x"), QString(), QStringLiteral("11.4")}) {
        SCOPED_TRACE(typed.toStdString());
        query_year(QStringLiteral("114"));
        dialogs.clear();
        year->selectAll();
        if (typed.isEmpty())
            QTest::keyClick(year, Qt::Key_Backspace);
        else
            QTest::keyClicks(year, typed);
        EXPECT_EQ(dialogs.texts(), QStringList{});

        panel().btn_supper->click();
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("『年度』須為整數，請重新輸入!!")});
        EXPECT_EQ(dm.q1.SQL(), last_statement);
        EXPECT_EQ(panel().tr->topLevelItemCount(), 0);
        EXPECT_EQ(work_tabs_shown(), QStringList{});
    }
}

TEST_F(UnitTreeTest, AFailedQueryLeavesTheTreeEmpty)
{
    log_in("office");
    query_year(QStringLiteral("114"));
    ASSERT_GT(panel().tr->topLevelItemCount(), 0);
    dm.dcom1->SetActive(false);

    panel().btn_supper->click();

    EXPECT_EQ(dialogs.texts(Kind::Error).size(), 1);
    EXPECT_EQ(panel().tr->topLevelItemCount(), 0);
}

TEST_F(UnitTreeTest, TypingInTheCollegeBoxListsThatCollegesDepartments)
{
    struct Case {
        const char *typed;
        QStringList departments;
    };
    const Case cases[] = {
        {"理工", {QStringLiteral("SE__:理工學院"), QStringLiteral("MA__:數學系"), QStringLiteral("PH__:物理系")}},
        // 理工學院 contains 工學院 too
        {"工學院",
         {QStringLiteral("SE__:理工學院"), QStringLiteral("MA__:數學系"), QStringLiteral("PH__:物理系"),
          QStringLiteral("CE__:工學院")}},
        {"通識", {QStringLiteral("TH__:通識中心")}},
        {"理'工", {}},
    };
    log_in("office");
    panel().login_dep->setEditText(QStringLiteral("數學系"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit *college = panel().login_college->lineEdit();
        college->clear();

        type_committed(college, QString::fromUtf8(c.typed));

        EXPECT_EQ(items_of(panel().login_dep), c.departments);
        EXPECT_EQ(panel().login_dep->currentText(), "數學系");
    }
    EXPECT_EQ(dialogs.texts(), QStringList{});
}

// Opening the department list leaves the unit whose rights were decided:
// the work tabs go until a class is chosen again.
TEST_F(UnitTreeTest, OpeningTheDepartmentListHidesTheWorkTabsUntilAClassIsChosen)
{
    log_in("office");
    query_year(QStringLiteral("114"));
    choose({QStringLiteral("理工學院"), QStringLiteral("數學系"), QStringLiteral("學士班")});
    show_tab(window.Tab_bs_pre_subj);

    panel().login_dep->showPopup();
    panel().login_dep->hidePopup();

    EXPECT_EQ(work_tabs_shown(), QStringList{});
    EXPECT_FALSE(tab_shown(window.Tab_bs_pre_subj));

    choose({QStringLiteral("理工學院"), QStringLiteral("數學系"), QStringLiteral("學士班")});
    EXPECT_EQ(work_tabs_shown(), (QStringList{"Tab_program", "Tab_bs", "Tab_prt"}));
}

} // namespace
