/*
 * Exercises the look-up routines against a seeded server, each through two entry points: the main
 * window's wrapper, which writes one text into an out-parameter, and, where the file uses them,
 * the free functions in lookups that return the same data as a struct. Every case first puts a
 * marker such as "earlier" or "untouched" into the output and into the page's lists or editors.
 * That way each expectation shows whether the routine overwrote the output, left it alone, or
 * wrote into a widget. Tests that insert rows or change the unit's rule year rely on the fixture's
 * fresh database per test.
 */
#include "text/number_text.h"
#include "middleware/client_errors.h"
#include "tests/support/workspace_fixture.h"
#include "workspace/common/lookups.h"
#include "workspace/subjects/pre_subject_page.h"
#include "workspace/subjects/subject_page.h"

#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <functional>

namespace {

// A fresh copy of the demo database on a real server, the main window
// connected as the office.
class LookupRoutines : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        ASSERT_TRUE(dm.connect_server(QStringLiteral("office"), SeededServer::demoPassword()));
        // The unit's rule year starts at 114 to match the seeded rows; tests that need another
        // year change it again through change_unit.
        change_unit([](WorkContext::Unit &unit) { unit.rule_year = QStringLiteral("114"); });
    }

    // Sends the statement to the server as it stands and ignores any result, for seeding rows in
    // the tests.
    void execute(const QString &statement) { server.query(statement); }

    void add_prerequisite(const QString &program_id, const QString &subject_sysno, const QString &pre_type,
                          const QString &pre_subject_sysno)
    {
        // The unit, class and year are fixed to the mathematics class of 114; the program and
        // subject numbers go in unquoted, while pre_type is quoted as text.
        execute(QStringLiteral("insert into velm_dbase..rule_subject_previous (rule_year, dep_id, depyr_code, "
                               "program_id, subject_sysno, pre_type, pre_subject_sysno, create_date, update_date) "
                               "values (114, 'MA__', '2100114B0001', %1, %2, '%3', %4, getdate(), getdate())")
                    .arg(program_id, subject_sysno, pre_type, pre_subject_sysno));
    }
};

// One row of the table-driven test: the five look-up arguments, then the three results expected
// from it.
struct PreSubjectsCase {
    const char *what;
    const char *dep_id;
    const char *depyr_code;
    const char *program_id;
    const char *subject_sysno;
    // The joined text written to the out-parameter, and also the names field of the returned
    // struct; empty when no row applies.
    const char *names;
    QStringList prerequisites; // the items of list_pre_subj2
    QStringList backgrounds;   // the items of list_pre_subj3
};

TEST_F(LookupRoutines, PrerequisiteNamesAndListsOfTheDemoSubjects)
{
    // The third case uses a class that only uses the college's program, so its item has nothing
    // before '=' where the program name would be. The last two cases give empty results from a
    // subject without rows and from a unit without any link to the program.
    const PreSubjectsCase cases[] = {
        {"a prerequisite of an own program", "MA__", "2100114B0001", "1140000003", "1140000104", "*微積分(一)",
         {"數學核心學程=1140000101:微積分(一)"}, {}},
        {"only a background subject", "MA__", "2100114B0001", "1140000005", "1140000106", "#機率論", {},
         {"統計學程=1140000105:機率論"}},
        {"the college's prerequisite, seen by a using class without the program name", "MA__", "2100114B0001",
         "1140000001", "1140000103", "*微積分(一)", {"=1140000101:微積分(一)"}, {}},
        {"no prerequisite rows", "MA__", "2100114B0001", "1140000003", "1140000105", "", {}, {}},
        {"a unit that neither stores rows nor uses the program", "CE__", "3000114B0001", "1140000001",
         "1140000103", "", {}, {}},
    };
    // The prerequisite tab's lists are its own: no look-up writes them.
    window.pre_subject_page->list_pre_subj2->addItem(QStringLiteral("earlier"));
    window.pre_subject_page->list_pre_subj3->addItem(QStringLiteral("earlier"));
    for (const PreSubjectsCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The marker shows that the wrapper overwrites names even when the result is empty.
        QString names = QStringLiteral("earlier");
        window.get_pre_subjects(QStringLiteral("114"), QString::fromUtf8(c.dep_id), QString::fromUtf8(c.depyr_code),
                                QString::fromUtf8(c.program_id), QString::fromUtf8(c.subject_sysno), names);
        EXPECT_EQ(names, QString::fromUtf8(c.names));
        const lookups::PreSubjects items =
            lookups::get_pre_subjects(dm, QStringLiteral("114"), QString::fromUtf8(c.dep_id),
                                      QString::fromUtf8(c.depyr_code), QString::fromUtf8(c.program_id),
                                      QString::fromUtf8(c.subject_sysno));
        EXPECT_EQ(items.prerequisites, c.prerequisites);
        EXPECT_EQ(items.backgrounds, c.backgrounds);
        // Both entry points must agree on the joined names for every case.
        EXPECT_EQ(items.names, QString::fromUtf8(c.names));
    }
    // Checked after all five cases, so no call in the loop may have added to or cleared either
    // list.
    EXPECT_EQ(items_of(window.pre_subject_page->list_pre_subj2), QStringList{"earlier"});
    EXPECT_EQ(items_of(window.pre_subject_page->list_pre_subj3), QStringList{"earlier"});
}

// The query orders by the type alone; within a type the server's order stands.
TEST_F(LookupRoutines, SeveralPrerequisitesPutEveryStarBeforeEveryOtherTypeAndSkipMissingSubjects)
{
    // Stored in this order: background, prerequisite, odd type, prerequisite, a subject that is gone.
    add_prerequisite("1140000005", "1140000107", "#", "1140000104");
    // The '?' row is expected below as a background ('#') entry, so a type other than '*' is
    // listed with the backgrounds. The last row names a subject with no record and adds nothing.
    add_prerequisite("1140000005", "1140000107", "*", "1140000102");
    add_prerequisite("1140000005", "1140000107", "?", "1140000103");
    add_prerequisite("1140000005", "1140000107", "*", "1140000101");
    add_prerequisite("1140000005", "1140000107", "*", "1149999999");

    const lookups::PreSubjects found =
        lookups::get_pre_subjects(dm, QStringLiteral("114"), QStringLiteral("MA__"), QStringLiteral("2100114B0001"),
                                  QStringLiteral("1140000005"), QStringLiteral("1140000107"));
    // Four pieces, one per existing subject, with no trailing '/'; a trailing slash would add a
    // fifth, empty piece and fail the size check.
    QStringList pieces = found.names.split(u'/');
    ASSERT_EQ(pieces.size(), 4) << found.names.toStdString();
    // The first two pieces must be the '*' ones; each half is sorted only within itself, because
    // the order inside a type is left to the server.
    std::sort(pieces.begin(), pieces.begin() + 2);
    std::sort(pieces.begin() + 2, pieces.end());
    EXPECT_EQ(pieces, QStringList({"*微積分(一)", "*普通物理", "#線性代數", "#高等微積分"}));
    QStringList prerequisites = found.prerequisites;
    QStringList backgrounds = found.backgrounds;
    // Sorted for the same reason; the items carry the program's name before '=', the subject
    // number after it and the name after ':'.
    prerequisites.sort();
    backgrounds.sort();
    EXPECT_EQ(prerequisites, QStringList({"統計學程=1140000101:微積分(一)", "統計學程=1140000102:普通物理"}));
    EXPECT_EQ(backgrounds, QStringList({"統計學程=1140000103:線性代數", "統計學程=1140000104:高等微積分"}));
}

// The rule year is a number: one that is not stops the routine before its
// query; no list or field of a page is touched.
TEST_F(LookupRoutines, RuleYearThatIsNoNumberStopsBeforeTheQuery)
{
    const QString year = QStringLiteral("abc");
    const QString ma = QStringLiteral("MA__");
    const QString ma_class = QStringLiteral("2100114B0001");
    const QString program = QStringLiteral("1140000005");
    const QString subject = QStringLiteral("1140000106");
    const struct {
        const char *what;
        std::function<void(QString &)> call;
    } cases[] = {
        {"prerequisites", [&](QString &out) { window.get_pre_subjects(year, ma, ma_class, program, subject, out); }},
        {"subject use", [&](QString &out) { window.get_subject_use(year, ma, ma_class, program, subject, out); }},
        {"subject groups", [&](QString &out) { window.get_subject_groups(year, ma, ma_class, program, subject, out); }},
        {"degree name", [&](QString &out) { window.get_degree_name(ma_class, out); }},
    };
    // The unit's year is changed as well, since get_degree_name takes no year argument and reads
    // the unit's.
    change_unit([&](WorkContext::Unit &unit) { unit.rule_year = year; });
    window.pre_subject_page->list_pre_subj2->addItem(QStringLiteral("earlier"));
    window.subject_page->e_subj_use->setText(QStringLiteral("earlier"));
    window.subject_page->e_subj_grp->setText(QStringLiteral("earlier"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString out = QStringLiteral("earlier");
        // Each routine must throw before writing its out-parameter, so out still holds the marker.
        EXPECT_THROW(c.call(out), ConversionError);
        EXPECT_EQ(out, "earlier");
    }
    EXPECT_EQ(window.pre_subject_page->list_pre_subj2->count(), 1);
    EXPECT_EQ(window.subject_page->e_subj_use->text(), "earlier");
    EXPECT_EQ(window.subject_page->e_subj_grp->text(), "earlier");
}

TEST_F(LookupRoutines, ServerErrorLeavesTheOutputAndTheLists)
{
    window.pre_subject_page->list_pre_subj2->addItem(QStringLiteral("earlier"));
    QString names = QStringLiteral("earlier");
    // A program id containing a quote makes the server reject the query; the routine throws
    // ServerError, and neither names nor the prerequisite list may change.
    EXPECT_THROW(window.get_pre_subjects(QStringLiteral("114"), QStringLiteral("MA__"),
                                         QStringLiteral("2100114B0001"), QStringLiteral("x'y"),
                                         QStringLiteral("1140000104"), names),
                 ServerError);
    EXPECT_EQ(names, "earlier");
    EXPECT_EQ(window.pre_subject_page->list_pre_subj2->count(), 1);

    QString type_name = QStringLiteral("earlier");
    EXPECT_THROW(window.get_program_type_name(QStringLiteral("x'y"), type_name), ServerError);
    EXPECT_EQ(type_name, "earlier");
}

// Two more classes are made users of subject 1140000102, physics inserted first. The expected text
// has mathematics first, so the names follow the class codes and not the insertion order. They are
// joined by '/' with no trailing slash.
TEST_F(LookupRoutines, SubjectUseNamesTheClassesInCodeOrderAndLeavesTheEditorAlone)
{
    // The physics class goes in first; the text still lists mathematics first.
    for (const char *use : {"'PH__', '2200114B0001'", "'MA__', '2100114B0001'"})
        execute(QStringLiteral("insert into velm_dbase..rule_program_subject_use (rule_year, college_id, "
                               "college_depyr_code, use_dep_id, use_depyr_code, program_id, subject_sysno, "
                               "must_sele, create_date, update_date) values ('114', 'SE__', '2000114B0001', %1, "
                               "'1140000001', '1140000102', '必', getdate(), getdate())")
                    .arg(QString::fromUtf8(use)));
    const struct {
        const char *subject_sysno;
        const char *use;
    } cases[] = {
        {"1140000101", "數學系學士班"},
        {"1140000102", "數學系學士班/物理系學士班"},
        {"1140000103", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.subject_sysno);
        window.subject_page->e_subj_use->setText(QStringLiteral("earlier"));
        QString use = QStringLiteral("earlier");
        window.get_subject_use(QStringLiteral("114"), QStringLiteral("SE__"), QStringLiteral("2000114B0001"),
                               QStringLiteral("1140000001"), QString::fromUtf8(c.subject_sysno), use);
        EXPECT_EQ(use, QString::fromUtf8(c.use));
        // The wrapper fills only its out-parameter; the subject page's use editor keeps the
        // marker.
        EXPECT_EQ(window.subject_page->e_subj_use->text(), "earlier");
    }
}

TEST_F(LookupRoutines, SubjectGroupsInGroupOrderAndLeavesTheEditorAlone)
{
    // Group 402 is inserted before 401, yet the expected text lists 401's group first, so the
    // groups come back in group order.
    for (const char *group : {"1140000402", "1140000401"})
        execute(QStringLiteral("insert into velm_dbase..rule_program_subject_group (rule_year, dep_id, depyr_code, "
                               "program_id, subject_sysno, subject_group_id, create_date, update_date) values "
                               "('114', 'MA__', '2100114B0001', '1140000005', '1140000107', '%1', getdate(), getdate())")
                    .arg(QString::fromUtf8(group)));
    const struct {
        const char *subject_sysno;
        const char *groups;
    } cases[] = {
        {"1140000106", "理論課群"},
        {"1140000107", "理論課群/應用課群"},
        {"1140000105", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.subject_sysno);
        window.subject_page->e_subj_grp->setText(QStringLiteral("earlier"));
        QString groups = QStringLiteral("earlier");
        window.get_subject_groups(QStringLiteral("114"), QStringLiteral("MA__"), QStringLiteral("2100114B0001"),
                                  QStringLiteral("1140000005"), QString::fromUtf8(c.subject_sysno), groups);
        EXPECT_EQ(groups, QString::fromUtf8(c.groups));
        EXPECT_EQ(window.subject_page->e_subj_grp->text(), "earlier");
    }
}

TEST_F(LookupRoutines, ProgramTypeNameOrEmpty)
{
    const struct {
        const char *type_id;
        const char *name;
    } cases[] = {{"1", "基礎學程"}, {"3", "專業選修學程"}, {"9", ""}, {"", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type_id);
        QString name = QStringLiteral("earlier");
        window.get_program_type_name(QString::fromUtf8(c.type_id), name);
        EXPECT_EQ(name, QString::fromUtf8(c.name));
    }
}

// Only ids followed by '/' are looked up. In "MA__/PH__", PH__ has no closing slash and is
// dropped. An empty piece ("//"), an unknown id (ZZ__) and an id with a quote yield nothing and do
// not throw. Each found department adds "name/" to the text and one list item built by
// dep_list_item from its college and short name.
TEST_F(LookupRoutines, DepartmentNamesTakeOnlyIdsClosedBySlashWithTheirListItems)
{
    const struct {
        const char *ids;
        const char *names;
        QStringList added;
    } cases[] = {
        {"MA__/PH__/", "數學系/物理系/", {"[理工學院]:數學系", "[理工學院]:物理系"}},
        {"MA__/PH__", "數學系/", {"[理工學院]:數學系"}},
        {"MA__//TH__/", "數學系/通識中心/", {"[理工學院]:數學系", "[通識教育中心]:通識中心"}},
        {"ZZ__/PH__/", "物理系/", {"[理工學院]:物理系"}},
        {"O'B_/", "", {}},
        {"", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ids);
        // The "stale" marker must be replaced, by an empty text when nothing is found.
        QString names = QStringLiteral("stale");
        window.get_dep_names(QString::fromUtf8(c.ids), names);
        EXPECT_EQ(names, QString::fromUtf8(c.names));
        QStringList listed;
        for (const lookups::Department &department : lookups::get_dep_names(dm, QString::fromUtf8(c.ids)).items)
            listed << dep_list_item(department.college, department.short_name);
        EXPECT_EQ(listed, c.added);
    }
}

// The degree is written only for a class of the unit's current rule year. An empty code, a G
// class, or a unit year of 113 leaves the marker in place.
TEST_F(LookupRoutines, DegreeNameOfAClassOfTheCurrentYearOrUntouched)
{
    const struct {
        const char *rule_year;
        const char *depyr_code;
        const char *degree;
    } cases[] = {
        {"114", "2100114B0001", "數學系學士班"},
        {"114", "2000114B0001", "理工學院理工學院學士班"},
        {"114", "", "untouched"},
        {"114", "2100114G0001", "untouched"}, // a G class
        {"113", "2100114B0001", "untouched"}, // another year
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.depyr_code);
        // The year is set per case, because get_degree_name reads it from the unit instead of
        // taking it as an argument.
        change_unit([&](WorkContext::Unit &unit) { unit.rule_year = QString::fromUtf8(c.rule_year); });
        QString degree = QStringLiteral("untouched");
        window.get_degree_name(QString::fromUtf8(c.depyr_code), degree);
        EXPECT_EQ(degree, QString::fromUtf8(c.degree));
    }
}

} // namespace
