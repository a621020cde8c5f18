/*
 * End-to-end tests of the subject list under the college page's grid. Each test opens the science
 * college's tab through the fixture and clicks a program row so that the list fills with the
 * adopting class's subject rows. It then drives the list's grid and its remove button as a user
 * would. Each test checks both the dialogs recorded and the rows left in rule_program_relation.
 * open_mathematics_list is the usual starting point. A test arms dialogs.answer before the click
 * that raises a question, so the recorder has a reply ready when the page asks.
 */
#include "tests/e2e/college_fixture.h"

namespace {

// Indices into adg_csubj's columns, as the heading row checked in the first test lays them out: 2
// is 科目名稱, 8 is 先修科目 and 11 is rel流水號.
constexpr int col_subject_name = 2;
constexpr int col_pre_subjects = 8;
constexpr int col_rel_ident = 11;

class CollegeSubjectListTest : public CollegeWorkspaceTest {
protected:
    // Bound when the fixture is built, so every test reaches the page and its list through the
    // same window without looking them up again.
    CollegeUsePage &page = *window.college_use_page;
    CollegeSubjectList &list = *page.grp_college;

    // The science college's page with the mathematics class's row clicked.
    void open_mathematics_list()
    {
        open_tab(science_college, window.tab_prgdep);
        // Found by the 序號 in column 0 rather than by position; the row with 序號 1 is the
        // mathematics bachelor use row whose subjects mathematics_subjects reads.
        click_row(page.adg_college, grid_row(page.adg_college, 0, QStringLiteral("1")));
        ASSERT_TRUE(list.isVisible());
        // Cleared so that later checks of dialogs.texts() see only what the test's own clicks
        // raised.
        dialogs.clear();
    }

    QStringList listed_names() const { return grid_column(list.adg_csubj, col_subject_name); }

    QStringList mathematics_subjects() const
    {
        // Ordered by subject_seq so the result compares in the class's own order; depyr_code
        // 2100114B0001 and program 1140000001 pick the mathematics bachelor class's rows of the
        // basic program.
        return rows("select subject_sysno from velm_dbase..rule_program_relation where program_id = 1140000001 "
                    "and depyr_code = '2100114B0001' order by subject_seq");
    }

    void add_basic_program(const char *program_id, const char *name, const char *college, const char *college_code,
                           const char *class_id, const char *class_code)
    {
        // The same id fills both program_id and program_dna. Both rows go in one batch, so the new
        // program appears at once as a use row of the given college for the given class. The
        // values are pasted into the SQL text as they are.
        server.query(QStringLiteral(
            "insert into velm_dbase..rule_program_basic (program_id, rule_year, dep_id, depyr_code, program_type_id, "
            "program_must_sele, program_credit, program_name, unit_level, program_seq, program_dna) "
            "values (%1, 114, '%3', '%4', 1, '必', 10, '%2', '院', 90, %1)\n"
            "insert into velm_dbase..rule_college_use (rule_year, college_id, college_depyr_code, program_id, "
            "class_id, depyr_code, program_credit, create_date, update_date) "
            "values (114, '%3', '%4', %1, '%5', '%6', 10, getdate(), getdate())")
                         .arg(QString::fromUtf8(program_id), QString::fromUtf8(name), QString::fromUtf8(college),
                              QString::fromUtf8(college_code), QString::fromUtf8(class_id),
                              QString::fromUtf8(class_code)));
    }
};

TEST_F(CollegeSubjectListTest, ClickOnTheBasicScienceProgramListsTheClassSubjectRows)
{
    open_tab(science_college, window.tab_prgdep);
    EXPECT_TRUE(list.isHidden());
    click_row(page.adg_college, 1);
    ASSERT_TRUE(list.isVisible());
    // 4 is the heading row plus the three subject rows that listed_names checks below.
    EXPECT_EQ(list.adg_csubj->RowCount(), 4);
    EXPECT_EQ(grid_cells(list.adg_csubj, 0),
              (QStringList{"科目序號", "科目代碼", "科目名稱", "科目英文名稱", "學分數", "年級", "學期", "必選修",
                           "先修科目", "課程分類", "備註", "rel流水號", "sub流水號"}));
    const QStringList first = grid_cells(list.adg_csubj, 1);
    // Only the first 11 columns are compared as fixed text. rel流水號 is an ident the server assigns,
    // so it is checked against the database just below, and sub流水號 is not checked.
    EXPECT_EQ(first.mid(0, 11), (QStringList{"10", "SE1001", "微積分(一)", "Calculus (I)", "3", "一", "上", "必", "",
                                             "1140000001", ""}));
    EXPECT_EQ(QStringList{first[col_rel_ident]},
              rows("select ident from velm_dbase..rule_program_relation where depyr_code = '2100114B0001' "
                   "and subject_sysno = 1140000101 and program_id = 1140000001"));
    EXPECT_EQ(listed_names(), (QStringList{"微積分(一)", "普通物理", "線性代數"}));
    // The college's prerequisite reaches the adopting class.
    EXPECT_EQ(list.adg_csubj->Cells(col_pre_subjects, 3), "*微積分(一)");
}

TEST_F(CollegeSubjectListTest, ListIsShownOnlyForTheBasicScienceProgramOfTheScienceCollege)
{
    // Three programs that each differ from the basic science program in one way: another name
    // under the same college, a name that contains it, and the same name under the engineering
    // college.
    add_basic_program("1140000014", "理工實務學程", "SE__", "2000114B0001", "MA__", "2100114B0002");
    add_basic_program("1140000015", "進階基礎科學學程", "SE__", "2000114B0001", "MA__", "2100114B0003");
    add_basic_program("1140000016", "基礎科學學程", "CE__", "3000114B0001", "CE__", "3000114B0002");
    struct Case {
        const QStringList *college;
        const char *program_id;
        bool shown;
    };
    const Case cases[] = {
        {&science_college, "1140000001", true},
        {&science_college, "1140000014", false}, // another program of the college
        {&science_college, "1140000015", true},  // the name inside a longer one
        {&engineering_college, "1140000016", false}, // another college
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program_id);
        open_tab(*c.college, window.tab_prgdep);
        // Start from a list on screen with a subject chosen.
        if (c.college == &science_college) {
            // Only the science college has a list to start from. A subject is selected first, so
            // the test can show that clicking any other program clears the selected relation ident
            // and name.
            click_row(page.adg_college, 1);
            click_row(list.adg_csubj, 1);
            ASSERT_FALSE(list.e_college_relid->text().isEmpty());
        }
        // Column 1 holds the program id; the row is looked up because the inserted use rows join
        // the grid.
        const int row = grid_row(page.adg_college, 1, QString::fromUtf8(c.program_id));
        ASSERT_GT(row, 0);
        click_row(page.adg_college, row);
        EXPECT_EQ(list.isVisible(), c.shown);
        // A RowCount above 1 means at least one data row under the heading.
        EXPECT_EQ(list.adg_csubj->RowCount() > 1, c.shown);
        EXPECT_EQ(list.e_college_relid->text(), "");
        EXPECT_EQ(list.e_csubj_name->text(), "");
    }
}

TEST_F(CollegeSubjectListTest, DoubleClickRemovesTheRowOnYesAndRefreshesTheList)
{
    open_mathematics_list();
    const QStringList before = mathematics_subjects();
    // First answer No: the question shows, but no row goes.
    dialogs.answer({false});
    // Data row 2 is 普通物理, subject 1140000102, which is the one missing after the Yes below.
    double_click_row(list.adg_csubj, 2);
    EXPECT_EQ(dialogs.texts(), QStringList{"確定要刪除『普通物理』資料嗎??"});
    EXPECT_EQ(mathematics_subjects(), before);

    dialogs.clear();
    dialogs.answer({true});
    double_click_row(list.adg_csubj, 2);
    EXPECT_EQ(dialogs.texts(), (QStringList{"確定要刪除『普通物理』資料嗎??", "移除成功!!"}));
    EXPECT_EQ(mathematics_subjects(), (QStringList{"1140000101", "1140000103"}));
    EXPECT_EQ(listed_names(), (QStringList{"微積分(一)", "線性代數"}));
}

TEST_F(CollegeSubjectListTest, ButtonRemovesTheClickedRowOnYesAndRefreshesTheList)
{
    open_mathematics_list();
    list.ColorButton5->click();
    // With no row clicked, the button only warns and asks nothing.
    EXPECT_EQ(dialogs.texts(), QStringList{"請點選欲刪除的資料!!"});

    // No: nothing goes, and the choice is forgotten.
    click_row(list.adg_csubj, 1);
    EXPECT_EQ(list.e_csubj_name->text(), "微積分(一)");
    dialogs.clear();
    dialogs.answer({false});
    list.ColorButton5->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"確定要刪除『微積分(一)』資料嗎??"});
    EXPECT_EQ(mathematics_subjects().size(), 3);
    EXPECT_EQ(list.e_csubj_name->text(), "");
    EXPECT_EQ(list.e_college_relid->text(), "");

    click_row(list.adg_csubj, 1);
    dialogs.clear();
    dialogs.answer({true});
    list.ColorButton5->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{"確定要刪除『微積分(一)』資料嗎??", "移除成功!!"}));
    EXPECT_EQ(mathematics_subjects(), (QStringList{"1140000102", "1140000103"}));
    EXPECT_EQ(listed_names(), (QStringList{"普通物理", "線性代數"}));
    EXPECT_EQ(list.e_csubj_name->text(), "");
}

// A removal is bound to the class and program of the list shown: a row of
// another class, or a row someone removed meanwhile, is not reported removed.
TEST_F(CollegeSubjectListTest, RemovalOfARowOutsideTheListIsReportedAsNotDone)
{
    open_mathematics_list();
    // The physics class's copy of the same calculus subject: a relation row that exists, but not
    // in the list shown.
    const QStringList physics_row = rows("select ident from velm_dbase..rule_program_relation "
                                         "where depyr_code = '2200114B0001' and subject_sysno = 1140000101");
    ASSERT_EQ(physics_row.size(), 1);
    // Typing another class's ident into the edit fields imitates a selection the list never
    // offered; the page must refuse it even though the row exists.
    list.e_college_relid->setText(physics_row[0]);
    list.e_csubj_name->setText(QStringLiteral("微積分(一)"));
    dialogs.answer({true});
    list.ColorButton5->click();
    EXPECT_EQ(dialogs.texts().last(), "資料未刪除，請重新查詢!!");
    EXPECT_EQ(rows("select count(*) from velm_dbase..rule_program_relation where ident = " + physics_row[0]),
              QStringList{"1"});

    click_row(list.adg_csubj, 1);
    // Removed behind the page's back after the click, so the confirmed removal finds nothing to
    // delete. The list is still refreshed, as listed_names shows.
    server.query("delete from velm_dbase..rule_program_relation where ident = " + list.e_college_relid->text());
    dialogs.clear();
    dialogs.answer({true});
    list.ColorButton5->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{"確定要刪除『微積分(一)』資料嗎??", "資料未刪除，請重新查詢!!"}));
    EXPECT_EQ(listed_names(), (QStringList{"普通物理", "線性代數"}));
}

TEST_F(CollegeSubjectListTest, RemovalWithoutMaintenanceRightsDeletesNothing)
{
    open_mathematics_list();
    // Neither office nor plan control: the page refuses with the rights message before it asks
    // anything.
    change_session([](WorkContext::Session &session) {
        session.is_office = QStringLiteral("false");
        session.plan_control = QStringLiteral("OFF");
    });
    double_click_row(list.adg_csubj, 1);
    EXPECT_EQ(dialogs.texts(), QStringList{"目前單位無維護權限，請確認!!"});
    EXPECT_EQ(mathematics_subjects().size(), 3);
}

TEST_F(CollegeSubjectListTest, ChoosingAUnitHidesTheList)
{
    open_mathematics_list();
    click_row(list.adg_csubj, 1);
    // Choosing another unit resets the list: it is hidden, the relation ident is cleared and the
    // grid is left with its heading row only.
    choose(mathematics_class);
    EXPECT_TRUE(list.isHidden());
    EXPECT_EQ(list.e_college_relid->text(), "");
    EXPECT_EQ(list.adg_csubj->RowCount(), 1);
}

} // namespace
