// The statements of the program subject editor, the subject picker, the
// prerequisites, the look-up routines and the year curriculum browser.
#include "tests/server/client_statements_fixture.h"
#include "statements/curriculum_statements.h"
#include "statements/lookup_statements.h"
#include "statements/pre_subject_statements.h"
#include "statements/subject_statements.h"

namespace {

using client_statements::ClientStatements;
using client_statements::expand;
using client_statements::sent;

// The program subject editor's reads, as builder output set beside the literal SQL it is expected
// to produce. The grid's source a is a union of rule_program_basic and rule_college_use, with
// class_id in the dep_id slot, so a class such as PH__ also sees the college program 1140000001.
// The k join lets a required-use row marked 必 override the relation's own must_sele. The year of
// UnitOfYear, 114, is written unquoted, while the program code is quoted.
// newest_program_subject_statement yields NULL for 1140000004, a program that has no relation rows
// yet, and 14 for 1140000005.
CLIENT_STATEMENT_TABLE(ProgramSubjects)
{
    // An entry is either a sent pair or a bare SQL string in which {units} and {rules} stand for
    // the derived tables spelled out in full in the first grid query. Expected rows join columns
    // with a bar, print a null column as NULL, and leave an empty string as nothing between two
    // bars. In subject_holders_statement, only the rules kind filters on the whole unit (year,
    // dep_id and depyr_code). The required_use and groups kinds filter only on subject and
    // program, although a unit is passed to them. subject_categories_statement always reads the
    // program names of dep_id TH__ for the given year.
    return {
        // The subject grid of a class that uses the college's basic program: the class's own copies,
        // the required use of calculus for this class.
        {sent(subject_grid_statement(UnitOfYear{114, QStringLiteral("PH__"), QStringLiteral("2200114B0001")},
              QStringLiteral("1140000001")),
         "select a.rule_year, a.program_id, a.dep_id, a.depyr_code, e.short_name, a.program_credit, "
         "b.general_id, b.program_type_id, b.program_name, c.ident as rel_ident, c.subject_sysno, "
         "c.subject_level, c.subject_seme, c.subject_agree_count, case when k.must_sele = '必' then k.must_sele "
         "else c.subject_must_sele end as subject_must_sele, c.subject_seq, c.subject_note, d.subject_eptype, "
         "d.subject_id, d.subject_name, d.subject_engname, d.subject_credit, d.dep_id as subj_dep, d.depyr_code "
         "as subj_depyr_code, d.ident as subj_ident, b.program_must_sele, b.program_memo, b.program_seq, "
         "b.program_note, b.unit_level, h.subject_n, h.subject_m from (select rule_year, program_id, dep_id, "
         "depyr_code, program_credit from velm_dbase..rule_program_basic union select rule_year, program_id, "
         "class_id, depyr_code, program_credit from velm_dbase..rule_college_use) a left outer join "
         "velm_dbase..rule_program_basic b (nolock) on a.rule_year = b.rule_year and a.program_id = b.program_id "
         "left outer join velm_dbase..rule_program_relation c (nolock) on a.rule_year = c.rule_year and a.dep_id "
         "= c.dep_id and a.depyr_code = c.depyr_code and a.program_id = c.program_id left outer join "
         "velm_dbase..rule_subject d (nolock) on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
         "left outer join velm_dbase..sub_class e (nolock) on a.dep_id = e.class_id left outer join (select "
         "u.rule_year, u.dep_id, u.depyr_code, u.program_id, s.subject_selmas_id, t.subject_sysno, s.subject_n, "
         "s.subject_m from (select rule_year, dep_id, depyr_code, program_id from "
         "velm_dbase..rule_subject_selmas union select rule_year, class_id, depyr_code, program_id from "
         "velm_dbase..rule_college_use) u inner join velm_dbase..rule_subject_selmas s (nolock) on u.rule_year = "
         "s.rule_year and u.program_id = s.program_id inner join velm_dbase..rule_subject_seldet t (nolock) on "
         "s.rule_year = t.rule_year and s.subject_selmas_id = t.subject_selmas_id) h on a.rule_year = "
         "h.rule_year and a.dep_id = h.dep_id and a.depyr_code = h.depyr_code and a.program_id = h.program_id "
         "and c.subject_sysno = h.subject_sysno left outer join velm_dbase..rule_program_subject_use k on "
         "a.rule_year = k.rule_year and a.depyr_code = k.use_depyr_code and a.program_id = k.program_id and "
         "d.subject_sysno = k.subject_sysno where a.rule_year = 114 and a.dep_id = 'PH__' and a.depyr_code = "
         "'2200114B0001' and c.program_id = '1140000001' order by e.college, e.dep_level, b.program_id, "
         "b.program_seq, c.subject_seq, c.subject_must_sele"),
         {"114|1140000001|PH__|2200114B0001|物理系|24|NULL|1|基礎科學學程|7|1140000101|一|上|NULL|必|10||"
          "|SE1001|微積分(一)|Calculus (I)|3|SE__|2000114B0001|1|必|修畢本學程科目20學分以上。|10|院訂基礎學程|院|NULL|NULL",
          "114|1140000001|PH__|2200114B0001|物理系|24|NULL|1|基礎科學學程|8|1140000102",
          "114|1140000001|PH__|2200114B0001|物理系|24|NULL|1|基礎科學學程|9|1140000103"}},
        // The same for the mathematics class, with isnull in place of case: a rule and an elective program.
        {"select c.ident as rel_ident, c.subject_sysno, isnull(k.must_sele, c.subject_must_sele) as subject_must_sele, "
         "d.subject_name, h.subject_n, h.subject_m from {units} "
         "left outer join velm_dbase..rule_program_basic b (nolock) on a.rule_year = b.rule_year and a.program_id = b.program_id "
         "left outer join velm_dbase..rule_program_relation c (nolock) on a.rule_year = c.rule_year and a.dep_id = c.dep_id "
         "and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
         "left outer join velm_dbase..rule_subject d (nolock) on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
         "left outer join velm_dbase..sub_class e (nolock) on a.dep_id = e.class_id "
         "left outer join {rules} on a.rule_year = h.rule_year and a.dep_id = h.dep_id and a.depyr_code = h.depyr_code "
         "and a.program_id = h.program_id and c.subject_sysno = h.subject_sysno "
         "left outer join velm_dbase..rule_program_subject_use k on a.rule_year = k.rule_year "
         "and a.depyr_code = k.use_depyr_code and a.program_id = k.program_id and d.subject_sysno = k.subject_sysno "
         "where a.rule_year = 114 and a.dep_id = 'MA__' and a.depyr_code = '2100114B0001' and c.ident = '13' "
         "order by e.college, e.dep_level, b.program_seq, c.subject_seq, c.subject_must_sele",
         {"13|1140000106|選|數理統計|3|2"}},
        {sent(newest_program_subject_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
              QStringLiteral("1140000005")),
         "select max(ident) as str_ident from velm_dbase..rule_program_relation where rule_year = 114 and "
         "program_id = '1140000005' and dep_id = 'MA__' and depyr_code = '2100114B0001'"),
         {"14"}},
        {sent(newest_program_subject_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
              QStringLiteral("1140000004")),
         "select max(ident) as str_ident from velm_dbase..rule_program_relation where rule_year = 114 and "
         "program_id = '1140000004' and dep_id = 'MA__' and depyr_code = '2100114B0001'"),
         {"NULL"}},
        {sent(program_row_statement(QStringLiteral("1140000005")),
         "select * from velm_dbase..rule_program_basic where program_id = '1140000005'"), {"5|1140000005|114|MA__"}},
        // The dependency checks of a subject delete.
        {sent(subject_holders_statement(SubjectHolders::rules, UnitOfYear{114, QStringLiteral("MA__"),
              QStringLiteral("2100114B0001")}, QStringLiteral("1140000005"), QStringLiteral("1140000105")),
         "select * from velm_dbase..rule_subject_selmas a left join velm_dbase..rule_subject_seldet b on "
         "a.subject_selmas_id = b.subject_selmas_id where b.subject_sysno = '1140000105' and a.program_id = "
         "'1140000005' and a.rule_year = 114 and a.dep_id = 'MA__' and a.depyr_code = '2100114B0001'"),
         {"1140000301|114|MA__|2100114B0001|1140000005|3|2|5.5|1"}},
        {sent(subject_holders_statement(SubjectHolders::required_use, UnitOfYear{114, QStringLiteral("MA__"),
              QStringLiteral("2100114B0001")}, QStringLiteral("1140000001"), QStringLiteral("1140000101")),
         "select * from velm_dbase..rule_program_subject_use where subject_sysno = '1140000101' and program_id = "
         "'1140000001'"),
         {"1|114|SE__|2000114B0001|MA__|2100114B0001|1140000001|1140000101|必"}},
        {sent(subject_holders_statement(SubjectHolders::groups, UnitOfYear{114, QStringLiteral("MA__"),
              QStringLiteral("2100114B0001")}, QStringLiteral("1140000005"), QStringLiteral("1140000106")),
         "select * from velm_dbase..rule_program_subject_group where subject_sysno = '1140000106' and program_id "
         "= '1140000005'"),
         {"1|114|MA__|2100114B0001|1140000005|1140000106|1140000401"}},
        // The subject categories.
        {sent(subject_categories_statement(QStringLiteral("114")),
         "select program_name from velm_dbase..rule_program_basic where dep_id = 'TH__' and rule_year = 114"), {"人文素養", "社會科學"}},
    };
}

// Adding a subject first looks for existing candidates in units whose D_TYPE is B, or G under a
// parent of type B. A candidate is found by its code, or, when it has no code, by name and
// credits, where an empty code or one containing @ counts as uncoded. The string year 114 and the
// numeric credit 2 are rendered unquoted. The bare variants quote the credits ('2.5', '3') and use
// charindex in place of like. largest_subject_seq_statement writes program_id unquoted, unlike
// newest_program_subject_statement, and gives NULL for an empty program and 30 otherwise.
CLIENT_STATEMENT_TABLE(AddingAProgramSubject)
{
    // new_subject_batch wraps two inserts in one transaction. {key:700,0} comes before the
    // rule_subject insert, which uses @pkey, and {check} follows each statement. The batch ends by
    // selecting @pkey, which is the 1140001000 the first entry expects. The relation row reuses
    // @pkey, so both rows share one key. The note It's：x is written with its quote doubled and its
    // full-width colon kept. When SubjectRow's sixth value is false, the subject_eptype column is
    // left out, and the read-back shows NULL. An empty note still writes ''. relation_insert ends
    // in a newline, and its read-back max ident is 41.
    return {
        // Candidates by code, by name and credits without a code, and any of a name and credits.
        {sent(candidates_by_code_statement(QStringLiteral("114"), QStringLiteral("MA2002")),
         "select a.* from velm_dbase..rule_subject a inner join ACADEMIC..tbZT_DEPYEAR b on a.depyr_code = "
         "b.depyr_code inner join ACADEMIC..tbZT_DEPYEAR c on b.parent = c.depyr_id where a.rule_year = 114 and "
         "(b.D_TYPE = 'B' or (b.D_TYPE = 'G' and c.D_TYPE = 'B')) and a.subject_id = 'MA2002'"),
         {"1140000105|5|114|MA__|2100114B0001|MA2002|機率論"}},
        {sent(uncoded_candidates_statement(QStringLiteral("114"), QStringLiteral("專題研究"), 2, QStringLiteral("MA__")),
         "select a.* from velm_dbase..rule_subject a inner join ACADEMIC..tbZT_DEPYEAR b on a.depyr_code = "
         "b.depyr_code inner join ACADEMIC..tbZT_DEPYEAR c on b.parent = c.depyr_id where a.rule_year = 114 and "
         "(b.D_TYPE = 'B' or (b.D_TYPE = 'G' and c.D_TYPE = 'B')) and (isnull(a.subject_id, '') = '' or "
         "a.subject_id like '%@%') and a.subject_name = '專題研究' and a.subject_credit = 2 and a.dep_id = 'MA__'"),
         {"1140000111", "1140000112"}},
        {"select a.subject_sysno from velm_dbase..rule_subject a inner join ACADEMIC..tbZT_DEPYEAR b on a.depyr_code = b.depyr_code "
         "inner join ACADEMIC..tbZT_DEPYEAR c on b.parent = c.depyr_id where a.rule_year = 114 "
         "and (b.D_TYPE = 'B' or (b.D_TYPE = 'G' and c.D_TYPE = 'B')) "
         "and (a.subject_id = '' or charindex('@', a.subject_id) > 0) and a.subject_credit = '2.5' and a.dep_id = 'MA__'",
         {"1140000107"}},
        {"select a.subject_sysno, a.dep_id from velm_dbase..rule_subject a inner join ACADEMIC..tbZT_DEPYEAR b "
         "on a.depyr_code = b.depyr_code inner join ACADEMIC..tbZT_DEPYEAR c on b.parent = c.depyr_id where a.rule_year = 114 "
         "and (b.D_TYPE = 'B' or (b.D_TYPE = 'G' and c.D_TYPE = 'B')) and a.subject_name = '機率論' and a.subject_credit = '3' "
         "order by a.subject_sysno",
         {"1140000105|MA__", "1140000108|PH__"}},
        // The class already holds a subject of that name and credits.
        {"select d.subject_sysno from {units} inner join velm_dbase..rule_program_relation c on a.rule_year = c.rule_year "
         "and a.program_id = c.program_id and a.dep_id = c.dep_id "
         "inner join velm_dbase..rule_subject d on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
         "inner join ACADEMIC..tbZT_DEPYEAR e on a.depyr_code = e.depyr_code inner join ACADEMIC..tbZT_DEPYEAR f "
         "on e.parent = f.depyr_id where a.rule_year = 114 and c.depyr_code = '2100114B0001' and d.subject_name = '數理統計' "
         "and d.subject_credit = '3' and (e.D_TYPE = 'B' or (e.D_TYPE = 'G' and f.D_TYPE = 'B'))",
         {"1140000106"}},
        // The order value of the new row: none yet, then the largest.
        {sent(largest_subject_seq_statement(ProgramOfUnit{QStringLiteral("114"), QStringLiteral("MA__"),
              QStringLiteral("2100114B0001"), QStringLiteral("1140000004")}),
         "select max(subject_seq) as str_m from velm_dbase..rule_program_relation where rule_year = 114 and "
         "program_id = 1140000004 and dep_id = 'MA__' and depyr_code = '2100114B0001'"),
         {"NULL"}},
        {sent(largest_subject_seq_statement(ProgramOfUnit{QStringLiteral("114"), QStringLiteral("MA__"),
              QStringLiteral("2100114B0001"), QStringLiteral("1140000005")}),
         "select max(subject_seq) as str_m from velm_dbase..rule_program_relation where rule_year = 114 and "
         "program_id = 1140000005 and dep_id = 'MA__' and depyr_code = '2100114B0001'"),
         {"30"}},
        // The key batch of a new subject with its program row, opened for its key.
        {sent(new_subject_batch(ProgramOfUnit{QStringLiteral("114"), QStringLiteral("MA__"),
              QStringLiteral("2100114B0001"), QStringLiteral("1140000004")}, SubjectRow{QStringLiteral("MA:9"),
              QStringLiteral("新科目"), QStringLiteral("New：Subject"), 2.5, QStringLiteral("人文素養")},
              SubjectPlace{QStringLiteral("一"), QStringLiteral("上"), QStringLiteral("必"), QStringLiteral("It's：x")},
              10),
         "BEGIN TRANSACTION\n{key:700,0}insert into velm_dbase..rule_subject (subject_sysno, rule_year, dep_id, "
         "depyr_code, subject_id, subject_name, subject_engname, subject_credit, subject_eptype, create_date, "
         "update_date) values (@pkey, 114, 'MA__', '2100114B0001', 'MA:9', '新科目', 'New：Subject', 2.5, '人文素養', "
         "getdate(), getdate())\n{check}insert into velm_dbase..rule_program_relation (rule_year, dep_id, "
         "depyr_code, program_id, subject_sysno, subject_level, subject_seme, subject_must_sele, subject_note, "
         "subject_seq, create_date, update_date) values (114, 'MA__', '2100114B0001', 1140000004, @pkey, '一', "
         "'上', '必', 'It''s：x', 10, getdate(), getdate())\n{check}COMMIT TRANSACTION\nselect @pkey as pkey"),
         {"1140001000"}},
        {sent(new_subject_batch(ProgramOfUnit{QStringLiteral("114"), QStringLiteral("MA__"),
              QStringLiteral("2100114B0001"), QStringLiteral("1140000004")}, SubjectRow{QStringLiteral("MA:9"),
              QStringLiteral("新科目"), QStringLiteral("New：Subject"), 2.5, QStringLiteral("人文素養")},
              SubjectPlace{QStringLiteral("一"), QStringLiteral("上"), QStringLiteral("必"), QStringLiteral("It's：x")},
              10),
         "BEGIN TRANSACTION\n{key:700,0}insert into velm_dbase..rule_subject (subject_sysno, rule_year, dep_id, "
         "depyr_code, subject_id, subject_name, subject_engname, subject_credit, subject_eptype, create_date, "
         "update_date) values (@pkey, 114, 'MA__', '2100114B0001', 'MA:9', '新科目', 'New：Subject', 2.5, '人文素養', "
         "getdate(), getdate())\n{check}insert into velm_dbase..rule_program_relation (rule_year, dep_id, "
         "depyr_code, program_id, subject_sysno, subject_level, subject_seme, subject_must_sele, subject_note, "
         "subject_seq, create_date, update_date) values (114, 'MA__', '2100114B0001', 1140000004, @pkey, '一', "
         "'上', '必', 'It''s：x', 10, getdate(), getdate())\n{check}COMMIT TRANSACTION\nselect @pkey as pkey"),
         {"1140001000|MA:9|2.5|人文素養|一|必|It's：x|10|NULL|NULL"},
         "select d.subject_sysno, d.subject_id, d.subject_credit, d.subject_eptype, c.subject_level, c.subject_must_sele, "
         "c.subject_note, c.subject_seq, c.subject_agree_count, c.updater from velm_dbase..rule_subject d "
         "inner join velm_dbase..rule_program_relation c on c.subject_sysno = d.subject_sysno where c.program_id = 1140000004"},
        // The same without the category, for a subject taken over from a class of kind M or P.
        {sent(new_subject_batch(ProgramOfUnit{QStringLiteral("114"), QStringLiteral("MA__"),
              QStringLiteral("2100114B0001"), QStringLiteral("1140000004")}, SubjectRow{QStringLiteral("MA5001"),
              QStringLiteral("數值方法"), QStringLiteral("Numerical Methods"), 3, {}, false},
              SubjectPlace{QStringLiteral("二"), QStringLiteral("下"), QStringLiteral("選"), {}}, 10),
         "BEGIN TRANSACTION\n{key:700,0}insert into velm_dbase..rule_subject (subject_sysno, rule_year, dep_id, "
         "depyr_code, subject_id, subject_name, subject_engname, subject_credit, create_date, update_date) "
         "values (@pkey, 114, 'MA__', '2100114B0001', 'MA5001', '數值方法', 'Numerical Methods', 3, getdate(), "
         "getdate())\n{check}insert into velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, "
         "program_id, subject_sysno, subject_level, subject_seme, subject_must_sele, subject_note, subject_seq, "
         "create_date, update_date) values (114, 'MA__', '2100114B0001', 1140000004, @pkey, '二', '下', '選', '', "
         "10, getdate(), getdate())\n{check}COMMIT TRANSACTION\nselect @pkey as pkey"),
         {"1140001000|NULL"},
         "select subject_sysno, subject_eptype from velm_dbase..rule_subject where subject_sysno > 1140000900"},
        // The subject already in this program; in another program of the unit: joined as a plain row.
        {sent(subject_in_program_statement(ProgramOfUnit{QStringLiteral("114"), QStringLiteral("MA__"),
              QStringLiteral("2100114B0001"), QStringLiteral("1140000003")}, QStringLiteral("1140000105")),
         "select * from velm_dbase..rule_program_relation where rule_year = 114 and program_id = 1140000003 and "
         "dep_id = 'MA__' and depyr_code = '2100114B0001' and subject_sysno = 1140000105"),
         {"11|114|MA__|2100114B0001|1140000003|1140000105"}},
        {sent(subject_in_unit_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
              QStringLiteral("1140000105")),
         "select * from velm_dbase..rule_program_relation where rule_year = 114 and dep_id = 'MA__' and "
         "depyr_code = '2100114B0001' and subject_sysno = 1140000105"),
         {"11|114|MA__|2100114B0001|1140000003|1140000105", "12|114|MA__|2100114B0001|1140000005|1140000105"}},
        {sent(relation_insert(ProgramOfUnit{QStringLiteral("114"), QStringLiteral("MA__"),
              QStringLiteral("2100114B0001"), QStringLiteral("1140000004")}, QStringLiteral("1140000105"),
              SubjectPlace{QStringLiteral("二"), QStringLiteral("下"), QStringLiteral("選"), {}}, 10),
         "insert into velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, "
         "subject_sysno, subject_level, subject_seme, subject_must_sele, subject_note, subject_seq, create_date, "
         "update_date) values (114, 'MA__', '2100114B0001', 1140000004, 1140000105, '二', '下', '選', '', 10, "
         "getdate(), getdate())\n"),
         {"41"},
         "select max(ident) as str_ident from velm_dbase..rule_program_relation where rule_year = 114 "
         "and program_id = '1140000004' and dep_id = 'MA__' and depyr_code = '2100114B0001'"},
        // The classes that use a college's basic program, and whether one holds the subject.
        {sent(using_classes_statement(UnitOfYear{114, QStringLiteral("SE__"), QStringLiteral("2000114B0001")},
              QStringLiteral("1140000001")),
         "select * from velm_dbase..rule_college_use where rule_year = 114 and college_id = 'SE__' and "
         "college_depyr_code = '2000114B0001' and program_id = 1140000001 order by class_id, depyr_code"),
         {"1|114|SE__|2000114B0001|1140000001|MA__|2100114B0001|20", "2|114|SE__|2000114B0001|1140000001|PH__|2200114B0001|24"}},
        {sent(copies_of_subject_statement(ProgramOfUnit{QStringLiteral("114"), QStringLiteral("PH__"),
              QStringLiteral("2200114B0001"), QStringLiteral("1140000001")}, QStringLiteral("1140000102")),
         "select * from velm_dbase..rule_program_relation where rule_year = 114 and program_id = 1140000001 and "
         "dep_id = 'PH__' and depyr_code = '2200114B0001' and subject_sysno = 1140000102 order by subject_seq"),
         {"8|114|PH__|2200114B0001|1140000001|1140000102"}},
    };
}

// Saving an order updates one relation row by ident under rowlock. copies_order_statement reaches
// only the rows whose program and depyr_code appear in rule_college_use. In the read-back, SE__
// keeps 10, the adopting classes MA__ and PH__ move to 30, and CE__ stays at 20.
// subject_update_statement with true sets subject_id and filters only on sysno, year and ident.
// With false it leaves subject_id out and adds the unit to the filter. For PH__, the read-back
// MA2001|3| shows the old values, so that filter matched no row. An empty category is written as
// ''.
CLIENT_STATEMENT_TABLE(ProgramSubjectOrderUpdateAndDelete)
{
    // relation_update_statement writes the agree count 3 and the updater 1 unquoted, keyed by
    // unit, program and ident 13. copy_update_statement keys on subject_sysno instead and leaves
    // both of those columns untouched, which is why ident 5 reads them back as NULL.
    // subject_log_statement always writes the action upd, writes an unchanged name as '', and sets
    // create_date, which the read-back turns into 1. relation_delete_statement removes only the
    // relation row, giving 0|1. In the batch entry with ident 99, the first delete matches
    // nothing, and the relation row with ident 14 also survives, giving 1|1.
    return {
        // Saving the order, and the college's order on the adopting classes' copies.
        {sent(subject_order_statement(QStringLiteral("3"), 10),
         "update velm_dbase..rule_program_relation with (rowlock) set subject_seq = 10 where ident = 3"),
         {"10"},
         "select subject_seq from velm_dbase..rule_program_relation where ident = 3"},
        {sent(copies_order_statement(QStringLiteral("114"), QStringLiteral("1140000001"), QStringLiteral("1140000101"),
              30),
         "update velm_dbase..rule_program_relation with (rowlock) set subject_seq = 30 where ident in (select "
         "b.ident from velm_dbase..rule_program_relation b inner join velm_dbase..rule_college_use a on "
         "a.program_id = b.program_id and a.depyr_code = b.depyr_code where a.rule_year = 114 and a.program_id = "
         "'1140000001' and b.subject_sysno = '1140000101')"),
         {"SE__|10", "MA__|30", "PH__|30", "CE__|20"},
         "select dep_id, subject_seq from velm_dbase..rule_program_relation where subject_sysno = 1140000101 order by ident"},
        // The subject row: an office user's update, the owning unit's update.
        {sent(subject_update_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}, true,
              QStringLiteral("1140000104"), QStringLiteral("4"), SubjectRow{QStringLiteral("MA2003"),
              QStringLiteral("高等微積分"), QStringLiteral("Advanced：Calculus"), 4, {}}),
         "update velm_dbase..rule_subject with (rowlock) set subject_id = 'MA2003', subject_name = '高等微積分', "
         "subject_engname = 'Advanced：Calculus', subject_credit = 4, subject_eptype = '', update_date = "
         "getdate() where subject_sysno = 1140000104 and rule_year = 114 and ident = 4"),
         {"MA2003|Advanced：Calculus|4"},
         "select subject_id, subject_engname, subject_credit from velm_dbase..rule_subject where subject_sysno = 1140000104"},
        {sent(subject_update_statement(UnitOfYear{114, QStringLiteral("PH__"), QStringLiteral("2200114B0001")}, false,
              QStringLiteral("1140000104"), QStringLiteral("4"), SubjectRow{{}, QStringLiteral("高等微積分"),
              QStringLiteral("Adv"), 2.5, QStringLiteral("人文素養")}),
         "update velm_dbase..rule_subject with (rowlock) set subject_name = '高等微積分', subject_engname = 'Adv', "
         "subject_credit = 2.5, subject_eptype = '人文素養', update_date = getdate() where subject_sysno = "
         "1140000104 and rule_year = 114 and ident = 4 and dep_id = 'PH__' and depyr_code = '2200114B0001'"),
         {"MA2001|3|"},
         "select subject_id, subject_credit, subject_eptype from velm_dbase..rule_subject where subject_sysno = 1140000104"},
        // The program row with the agree count and the updater; the log row.
        {sent(relation_update_statement(ProgramOfUnit{QStringLiteral("114"), QStringLiteral("MA__"),
              QStringLiteral("2100114B0001"), QStringLiteral("1140000005")}, QStringLiteral("13"),
              SubjectPlace{QStringLiteral("二"), QStringLiteral("下"), QStringLiteral("必"), QStringLiteral("n：o")},
              QStringLiteral("3"), QStringLiteral("1")),
         "update velm_dbase..rule_program_relation with (rowlock) set subject_level = '二', subject_seme = '下', "
         "subject_must_sele = '必', subject_agree_count = 3, subject_note = 'n：o', update_date = getdate(), "
         "updater = 1 where rule_year = 114 and program_id = 1140000005 and dep_id = 'MA__' and depyr_code = "
         "'2100114B0001' and ident = 13"),
         {"二|下|必|3|n：o|1"},
         "select subject_level, subject_seme, subject_must_sele, subject_agree_count, subject_note, updater "
         "from velm_dbase..rule_program_relation where ident = 13"},
        {sent(subject_log_statement(QStringLiteral("114"), QStringLiteral("1140000104"), QStringLiteral("office"),
              SubjectChanges{QStringLiteral("MA2001->MA2003"), {}, QStringLiteral("A：b->C"), QStringLiteral("3->4")}),
         "insert into velm_dbase..rule_subject_log (rule_year, subject_sysno, pre_user, pre_action, "
         "pre_subject_id, pre_name, pre_engname, pre_credit, create_date) values (114, 1140000104, 'office', "
         "'upd', 'MA2001->MA2003', '', 'A：b->C', '3->4', getdate())"),
         {"114|1140000104|office|upd|MA2001->MA2003||A：b->C|3->4|1"},
         "select rule_year, subject_sysno, pre_user, pre_action, pre_subject_id, pre_name, pre_engname, pre_credit, "
         "case when create_date is null then 0 else 1 end from velm_dbase..rule_subject_log"},
        // The copies of a class: found, then updated without agree count and updater.
        {sent(copies_of_subject_statement(ProgramOfUnit{QStringLiteral("114"), QStringLiteral("MA__"),
              QStringLiteral("2100114B0001"), QStringLiteral("1140000001")}, QStringLiteral("1140000102")),
         "select * from velm_dbase..rule_program_relation where rule_year = 114 and program_id = 1140000001 and "
         "dep_id = 'MA__' and depyr_code = '2100114B0001' and subject_sysno = 1140000102 order by subject_seq"),
         {"5|114|MA__|2100114B0001|1140000001|1140000102"}},
        {sent(copy_update_statement(ProgramOfUnit{QStringLiteral("114"), QStringLiteral("MA__"),
              QStringLiteral("2100114B0001"), QStringLiteral("1140000001")}, QStringLiteral("1140000102"),
              SubjectPlace{QStringLiteral("二"), QStringLiteral("下"), QStringLiteral("選"), {}}),
         "update velm_dbase..rule_program_relation with (rowlock) set subject_level = '二', subject_seme = '下', "
         "subject_must_sele = '選', subject_note = '', update_date = getdate() where rule_year = 114 and "
         "program_id = 1140000001 and dep_id = 'MA__' and depyr_code = '2100114B0001' and subject_sysno = "
         "1140000102"),
         {"二|下|選|NULL|NULL"},
         "select subject_level, subject_seme, subject_must_sele, subject_agree_count, updater "
         "from velm_dbase..rule_program_relation where ident = 5"},
        // Deleting: every program row of the subject, then the two ways of deleting.
        {sent(subject_users_statement(QStringLiteral("1140000107")),
         "select a.dep_id as rel_dep, a.depyr_code as rel_depyr_code, a.subject_sysno as rel_sysno, b.dep_id as "
         "subj_dep, b.depyr_code as subj_depyr_code, b.subject_sysno as subj_sysno from "
         "velm_dbase..rule_program_relation a left join velm_dbase..rule_subject b on a.rule_year = b.rule_year "
         "and a.subject_sysno = b.subject_sysno where a.subject_sysno = 1140000107"),
         {"MA__|2100114B0001|1140000107|MA__|2100114B0001|1140000107"}},
        {sent(relation_delete_statement(ProgramOfUnit{QStringLiteral("114"), QStringLiteral("MA__"),
              QStringLiteral("2100114B0001"), QStringLiteral("1140000005")}, QStringLiteral("1140000105"),
              QStringLiteral("12")),
         "delete from velm_dbase..rule_program_relation where rule_year = 114 and program_id = 1140000005 and "
         "dep_id = 'MA__' and depyr_code = '2100114B0001' and subject_sysno = 1140000105 and ident = 12"),
         {"0|1"},
         "select (select count(*) from velm_dbase..rule_program_relation where ident = 12), "
         "(select count(*) from velm_dbase..rule_subject where subject_sysno = 1140000105)"},
        {sent(subject_delete_batch(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
              ProgramOfUnit{QStringLiteral("114"), QStringLiteral("MA__"), QStringLiteral("2100114B0001"),
              QStringLiteral("1140000005")}, QStringLiteral("1140000107"), QStringLiteral("7"), QStringLiteral("14")),
         "BEGIN TRANSACTION\ndelete from velm_dbase..rule_subject where rule_year = 114 and dep_id = 'MA__' and "
         "depyr_code = '2100114B0001' and subject_sysno = 1140000107 and ident = 7\n{check}delete from "
         "velm_dbase..rule_program_relation where rule_year = 114 and program_id = 1140000005 and dep_id = "
         "'MA__' and depyr_code = '2100114B0001' and subject_sysno = 1140000107 and ident = 14\n{check}COMMIT "
         "TRANSACTION"),
         {"0|0"},
         "select (select count(*) from velm_dbase..rule_subject where subject_sysno = 1140000107), "
         "(select count(*) from velm_dbase..rule_program_relation where ident = 14)"},
        // A subject row that no longer matches: both rows stay, and no error reaches the client.
        {sent(subject_delete_batch(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
              ProgramOfUnit{QStringLiteral("114"), QStringLiteral("MA__"), QStringLiteral("2100114B0001"),
              QStringLiteral("1140000005")}, QStringLiteral("1140000107"), QStringLiteral("99"), QStringLiteral("14")),
         "BEGIN TRANSACTION\ndelete from velm_dbase..rule_subject where rule_year = 114 and dep_id = 'MA__' and "
         "depyr_code = '2100114B0001' and subject_sysno = 1140000107 and ident = 99\n{check}delete from "
         "velm_dbase..rule_program_relation where rule_year = 114 and program_id = 1140000005 and dep_id = "
         "'MA__' and depyr_code = '2100114B0001' and subject_sysno = 1140000107 and ident = 14\n{check}COMMIT "
         "TRANSACTION"),
         {"1|1"},
         "select (select count(*) from velm_dbase..rule_subject where subject_sysno = 1140000107), "
         "(select count(*) from velm_dbase..rule_program_relation where ident = 14)"},
        {sent(copy_delete_statement(ProgramOfUnit{QStringLiteral("114"), QStringLiteral("PH__"),
              QStringLiteral("2200114B0001"), QStringLiteral("1140000001")}, QStringLiteral("1140000102")),
         "delete from velm_dbase..rule_program_relation where rule_year = 114 and program_id = 1140000001 and "
         "dep_id = 'PH__' and depyr_code = '2200114B0001' and subject_sysno = 1140000102"),
         {"2"},
         "select count(*) from velm_dbase..rule_program_relation where subject_sysno = 1140000102"},
    };
}

// picker_rows_statement with an empty code filters on name and credits: the credit 3 is unquoted,
// and a depyr_code condition narrows the list to the current unit. dep_name joins the parent
// unit's name and the unit's own name, for example 工學院 and 工學院學士班. The bare variant filters on
// subject_sysno with a quoted year and lists every class holding 1140000101, the college SE__
// among them. The picker's new subject uses the same key batch. An empty code and an empty
// category both become '', so the category column stays in the insert.
CLIENT_STATEMENT_TABLE(SubjectPickerAndPrerequisites)
{
    // pre_subject_candidates_statement wraps a non-empty filter in like '%…%', and with an empty
    // filter it adds no name condition at all. PH__ then gets every subject of its own and adopted
    // programs, in program and seq order, and no subject names are listed in the expected rows.
    // Its relation join omits rule_year. pre_subject_row_statement matches one exact row,
    // including pre_type. The delete and the insert are joined with a newline into one text. In
    // the read-back, ordered by ident, the * row for 1140000101 is gone and the # row for
    // 1140000105 is last.
    return {
        // The picker's list by code or name and credits, first for the current unit.
        {sent(picker_rows_statement(QStringLiteral("114"), {}, QStringLiteral("機率論"), QStringLiteral("3"),
              QStringLiteral("2100114B0001")),
         "select a.rule_year, a.depyr_code, a.program_id, a.dep_id, f.dep_name + e.dep_name as dep_name, "
         "a.program_credit, b.general_id, b.program_type_id, b.program_name, c.ident, c.subject_sysno, "
         "c.subject_level, c.subject_seme, c.subject_must_sele, c.subject_seq, c.subject_note, d.dep_id as "
         "priv_dep, d.subject_id, d.subject_name, d.subject_engname, d.subject_credit, b.program_must_sele, "
         "b.program_memo, b.program_seq, b.program_note, b.unit_level from (select rule_year, program_id, "
         "dep_id, depyr_code, program_credit from velm_dbase..rule_program_basic union select rule_year, "
         "program_id, class_id, depyr_code, program_credit from velm_dbase..rule_college_use) a left join "
         "velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id left "
         "join velm_dbase..rule_program_relation c on a.rule_year = c.rule_year and a.program_id = c.program_id "
         "and a.dep_id = c.dep_id left join velm_dbase..rule_subject d on c.rule_year = d.rule_year and "
         "c.subject_sysno = d.subject_sysno left join ACADEMIC..tbZT_DEPYEAR e on a.depyr_code = e.depyr_code "
         "left join ACADEMIC..tbZT_DEPYEAR f on e.parent = f.depyr_id where a.rule_year = 114 and (e.D_TYPE = "
         "'B' or (e.D_TYPE = 'G' and f.D_TYPE = 'B')) and d.subject_name = '機率論' and d.subject_credit = 3 and "
         "c.depyr_code = '2100114B0001' order by e.dep_level, a.dep_id, b.program_seq, c.subject_seq, "
         "c.subject_must_sele"),
         {"114|2100114B0001|1140000003|MA__|數學系學士班|30|NULL|2|數學核心學程|11|1140000105|二|下|必|20||MA__|MA2002",
          "114|2100114B0001|1140000005|MA__|數學系學士班|12|NULL|3|統計學程|12|1140000105|三|上|選|10||MA__|MA2002"}},
        {"select a.dep_id, f.dep_name + e.dep_name as dep_name, c.ident, d.dep_id as priv_dep "
         "from {units} left join velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id "
         "left join velm_dbase..rule_program_relation c on a.rule_year = c.rule_year and a.program_id = c.program_id "
         "and a.dep_id = c.dep_id left join velm_dbase..rule_subject d on c.rule_year = d.rule_year "
         "and c.subject_sysno = d.subject_sysno left join ACADEMIC..tbZT_DEPYEAR e on a.depyr_code = e.depyr_code "
         "left join ACADEMIC..tbZT_DEPYEAR f on e.parent = f.depyr_id where a.rule_year = '114' "
         "and c.subject_sysno = '1140000101' order by e.dep_level, a.dep_id, b.program_seq, c.subject_seq, c.subject_must_sele",
         {"CE__|工學院工學院學士班|30|SE__", "SE__|理工學院理工學院學士班|1|SE__", "MA__|數學系學士班|4|SE__", "PH__|物理系學士班|7|SE__"}},
        // The picker's 新增 through the same key batch, the note with its colon already turned.
        {sent(new_subject_batch(ProgramOfUnit{QStringLiteral("114"), QStringLiteral("MA__"),
              QStringLiteral("2100114B0001"), QStringLiteral("1140000004")}, SubjectRow{{}, QStringLiteral("專題研究"),
              QStringLiteral("Project"), 2, {}}, SubjectPlace{QStringLiteral("三"), QStringLiteral("上"),
              QStringLiteral("選"), QStringLiteral("It's：x")}, 10),
         "BEGIN TRANSACTION\n{key:700,0}insert into velm_dbase..rule_subject (subject_sysno, rule_year, dep_id, "
         "depyr_code, subject_id, subject_name, subject_engname, subject_credit, subject_eptype, create_date, "
         "update_date) values (@pkey, 114, 'MA__', '2100114B0001', '', '專題研究', 'Project', 2, '', getdate(), "
         "getdate())\n{check}insert into velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, "
         "program_id, subject_sysno, subject_level, subject_seme, subject_must_sele, subject_note, subject_seq, "
         "create_date, update_date) values (114, 'MA__', '2100114B0001', 1140000004, @pkey, '三', '上', '選', "
         "'It''s：x', 10, getdate(), getdate())\n{check}COMMIT TRANSACTION\nselect @pkey as pkey"),
         {"1140001000|114|2|三|It's：x"},
         "select d.subject_sysno, d.rule_year, d.subject_credit, c.subject_level, c.subject_note "
         "from velm_dbase..rule_subject d inner join velm_dbase..rule_program_relation c "
         "on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno where c.program_id = 1140000004"},
        // The candidate list of the prerequisite tab, with a name filter.
        {sent(pre_subject_candidates_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
              QStringLiteral("數")),
         "select b.program_name, c.subject_sysno, d.subject_name from (select rule_year, program_id, dep_id, "
         "depyr_code, program_credit from velm_dbase..rule_program_basic union select rule_year, program_id, "
         "class_id, depyr_code, program_credit from velm_dbase..rule_college_use) a left join "
         "velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id left "
         "join velm_dbase..rule_program_relation c on a.dep_id = c.dep_id and a.depyr_code = c.depyr_code and "
         "a.program_id = c.program_id left join velm_dbase..rule_subject d on c.rule_year = d.rule_year and "
         "c.subject_sysno = d.subject_sysno left join velm_dbase..sub_class on a.dep_id = class_id where "
         "a.rule_year = 114 and a.dep_id = 'MA__' and a.depyr_code = '2100114B0001' and d.subject_name like "
         "'%數%' order by b.program_id, b.program_seq, c.subject_seq"),
         {"基礎科學學程|1140000103|線性代數", "統計學程|1140000106|數理統計"}},
        {sent(pre_subject_candidates_statement(UnitOfYear{114, QStringLiteral("PH__"), QStringLiteral("2200114B0001")},
              {}),
         "select b.program_name, c.subject_sysno, d.subject_name from (select rule_year, program_id, dep_id, "
         "depyr_code, program_credit from velm_dbase..rule_program_basic union select rule_year, program_id, "
         "class_id, depyr_code, program_credit from velm_dbase..rule_college_use) a left join "
         "velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id left "
         "join velm_dbase..rule_program_relation c on a.dep_id = c.dep_id and a.depyr_code = c.depyr_code and "
         "a.program_id = c.program_id left join velm_dbase..rule_subject d on c.rule_year = d.rule_year and "
         "c.subject_sysno = d.subject_sysno left join velm_dbase..sub_class on a.dep_id = class_id where "
         "a.rule_year = 114 and a.dep_id = 'PH__' and a.depyr_code = '2200114B0001' order by b.program_id, "
         "b.program_seq, c.subject_seq"),
         {"基礎科學學程|1140000101", "基礎科學學程|1140000102", "基礎科學學程|1140000103", "物理核心學程|1140000108", "物理核心學程|1140000127", "物理核心學程|1140000121",
          "物理核心學程|1140000122", "物理核心學程|1140000123", "物理核心學程|1140000124", "物理核心學程|1140000125",
          "物理核心學程|1140000126", "物理核心學程|1140000129", "物理核心學程|1140000128", "物理核心學程|1140000130"}},
        // Storing and deleting prerequisite rows.
        {sent(pre_subject_row_statement(PreSubjectRow{UnitOfYear{114, QStringLiteral("MA__"),
              QStringLiteral("2100114B0001")}, QStringLiteral("1140000003"), QStringLiteral("1140000104"),
              QStringLiteral("*"), QStringLiteral("1140000101")}),
         "select * from velm_dbase..rule_subject_previous where rule_year = 114 and dep_id = 'MA__' and "
         "depyr_code = '2100114B0001' and program_id = 1140000003 and subject_sysno = 1140000104 and pre_type = "
         "'*' and pre_subject_sysno = 1140000101"),
         {"1|114|MA__|2100114B0001|1140000003|1140000104|*|1140000101"}},
        {sent(pre_subject_delete_statement(PreSubjectRow{UnitOfYear{114, QStringLiteral("MA__"),
              QStringLiteral("2100114B0001")}, QStringLiteral("1140000003"), QStringLiteral("1140000104"),
              QStringLiteral("*"),
              QStringLiteral("1140000101")}) + u'\n' + pre_subject_insert_statement(PreSubjectRow{UnitOfYear{114,
              QStringLiteral("MA__"), QStringLiteral("2100114B0001")}, QStringLiteral("1140000003"),
              QStringLiteral("1140000104"), QStringLiteral("#"), QStringLiteral("1140000105")}),
         "delete from velm_dbase..rule_subject_previous where rule_year = 114 and dep_id = 'MA__' and depyr_code "
         "= '2100114B0001' and program_id = 1140000003 and subject_sysno = 1140000104 and pre_type = '*' and "
         "pre_subject_sysno = 1140000101\ninsert into velm_dbase..rule_subject_previous (rule_year, dep_id, "
         "depyr_code, program_id, subject_sysno, pre_type, pre_subject_sysno, create_date, update_date) values "
         "(114, 'MA__', '2100114B0001', 1140000003, 1140000104, '#', 1140000105, getdate(), getdate())"),
         {"1140000005|#|1140000105", "1140000001|*|1140000101", "1140000013|*|1140000122", "1140000013|*|1140000124",
          "1140000013|#|1140000125", "1140000012|*|1140000133", "1140000003|#|1140000105"},
         "select program_id, pre_type, pre_subject_sysno from velm_dbase..rule_subject_previous order by ident"},
    };
}

// pre_subjects_statement joins rule_program_basic on dep_id and depyr_code as well, so a class
// viewing a college program finds no b row. The prerequisite subquery f draws its units from
// rule_subject_previous together with rule_college_use, so PH__ sees the college's prerequisite
// with pre_seq 3. The condition f.pre_subject_name is not null drops subjects that have no
// prerequisite, and the rows are ordered by pre_type. The MA__ entry shows a program name, because
// that program belongs to the class itself.
CLIENT_STATEMENT_TABLE(LookUps)
{
    // subject_use_statement and subject_groups_statement inner-join the program, the subject and a
    // name table. A use row therefore appears only if all three rows exist, and each such row
    // gains short_name and dep_name, or subject_group_name. program_type_statement quotes the id.
    // The bare form with 9 unquoted expects no rows. degree_statement joins a parent a to a child
    // b of type B, keyed by b's code. It returns the parent's code and type D alongside b's name
    // 學士班 and the department's name.
    return {
        // Prerequisites: the college's row seen by a class that uses the program (no program name).
        {sent(pre_subjects_statement(QStringLiteral("114"), QStringLiteral("PH__"), QStringLiteral("2200114B0001"),
                                QStringLiteral("1140000001"), QStringLiteral("1140000103")),
         "select a.program_id, b.program_name, c.subject_sysno, d.subject_name, e.short_name, f.pre_seq, "
         "f.pre_type, f.pre_subject_sysno, f.pre_subject_name from (select rule_year, program_id, dep_id, "
         "depyr_code, program_credit from velm_dbase..rule_program_basic union select rule_year, program_id, "
         "class_id, depyr_code, program_credit from velm_dbase..rule_college_use) a left join "
         "velm_dbase..rule_program_basic b on a.program_id = b.program_id and a.rule_year = b.rule_year and "
         "a.dep_id = b.dep_id and a.depyr_code = b.depyr_code left join velm_dbase..rule_program_relation c on "
         "a.program_id = c.program_id and a.dep_id = c.dep_id and a.rule_year = c.rule_year and a.depyr_code = "
         "c.depyr_code left join velm_dbase..rule_subject d on c.rule_year = d.rule_year and c.subject_sysno = "
         "d.subject_sysno left join velm_dbase..sub_class e on a.dep_id = e.class_id left join (select p.ident "
         "as pre_seq, u.rule_year, u.dep_id, u.depyr_code, u.program_id, p.subject_sysno, p.pre_type, "
         "p.pre_subject_sysno, s.subject_name as pre_subject_name from velm_dbase..rule_subject_previous p inner "
         "join (select rule_year, dep_id, depyr_code, program_id from velm_dbase..rule_subject_previous union "
         "select rule_year, class_id, depyr_code, program_id from velm_dbase..rule_college_use) u on p.rule_year "
         "= u.rule_year and p.program_id = u.program_id inner join velm_dbase..rule_subject s on p.rule_year = "
         "s.rule_year and p.pre_subject_sysno = s.subject_sysno) f on c.rule_year = f.rule_year and c.dep_id = "
         "f.dep_id and c.depyr_code = f.depyr_code and c.program_id = f.program_id and c.subject_sysno = "
         "f.subject_sysno where f.pre_subject_name is not null and a.rule_year = 114 and a.dep_id = 'PH__' and "
         "a.depyr_code = '2200114B0001' and a.program_id = '1140000001' and c.subject_sysno = '1140000103' order "
         "by f.pre_type"),
         {"1140000001|NULL|1140000103|線性代數|物理系|3|*|1140000101|微積分(一)"}},
        {sent(pre_subjects_statement(QStringLiteral("114"), QStringLiteral("MA__"), QStringLiteral("2100114B0001"),
                                QStringLiteral("1140000005"), QStringLiteral("1140000106")),
         "select a.program_id, b.program_name, c.subject_sysno, d.subject_name, e.short_name, f.pre_seq, "
         "f.pre_type, f.pre_subject_sysno, f.pre_subject_name from (select rule_year, program_id, dep_id, "
         "depyr_code, program_credit from velm_dbase..rule_program_basic union select rule_year, program_id, "
         "class_id, depyr_code, program_credit from velm_dbase..rule_college_use) a left join "
         "velm_dbase..rule_program_basic b on a.program_id = b.program_id and a.rule_year = b.rule_year and "
         "a.dep_id = b.dep_id and a.depyr_code = b.depyr_code left join velm_dbase..rule_program_relation c on "
         "a.program_id = c.program_id and a.dep_id = c.dep_id and a.rule_year = c.rule_year and a.depyr_code = "
         "c.depyr_code left join velm_dbase..rule_subject d on c.rule_year = d.rule_year and c.subject_sysno = "
         "d.subject_sysno left join velm_dbase..sub_class e on a.dep_id = e.class_id left join (select p.ident "
         "as pre_seq, u.rule_year, u.dep_id, u.depyr_code, u.program_id, p.subject_sysno, p.pre_type, "
         "p.pre_subject_sysno, s.subject_name as pre_subject_name from velm_dbase..rule_subject_previous p inner "
         "join (select rule_year, dep_id, depyr_code, program_id from velm_dbase..rule_subject_previous union "
         "select rule_year, class_id, depyr_code, program_id from velm_dbase..rule_college_use) u on p.rule_year "
         "= u.rule_year and p.program_id = u.program_id inner join velm_dbase..rule_subject s on p.rule_year = "
         "s.rule_year and p.pre_subject_sysno = s.subject_sysno) f on c.rule_year = f.rule_year and c.dep_id = "
         "f.dep_id and c.depyr_code = f.depyr_code and c.program_id = f.program_id and c.subject_sysno = "
         "f.subject_sysno where f.pre_subject_name is not null and a.rule_year = 114 and a.dep_id = 'MA__' and "
         "a.depyr_code = '2100114B0001' and a.program_id = '1140000005' and c.subject_sysno = '1140000106' order "
         "by f.pre_type"),
         {"1140000005|統計學程|1140000106|數理統計|數學系|2|#|1140000105|機率論"}},
        // Required use, groups, type name, department names, degree name.
        {sent(subject_use_statement(QStringLiteral("114"), QStringLiteral("SE__"), QStringLiteral("2000114B0001"),
                               QStringLiteral("1140000001"), QStringLiteral("1140000101")),
         "select a.*, e.short_name, d.dep_name from velm_dbase..rule_program_subject_use a inner join "
         "velm_dbase..rule_program_basic b on a.program_id = b.program_id inner join velm_dbase..rule_subject c "
         "on a.subject_sysno = c.subject_sysno inner join ACADEMIC..tbZT_DEPYEAR d on a.use_depyr_code = "
         "d.depyr_code inner join velm_dbase..sub_class e on a.use_dep_id = e.class_id where a.rule_year = 114 "
         "and a.college_id = 'SE__' and a.college_depyr_code = '2000114B0001' and a.program_id = '1140000001' "
         "and a.subject_sysno = '1140000101' order by a.program_id, a.use_dep_id, a.use_depyr_code"),
         {"1|114|SE__|2000114B0001|MA__|2100114B0001|1140000001|1140000101|必|2025-02-17 09:00:00.000|"
          "2025-02-17 09:00:00.000|數學系|學士班"}},
        {sent(subject_groups_statement(QStringLiteral("114"), QStringLiteral("MA__"), QStringLiteral("2100114B0001"),
                                  QStringLiteral("1140000005"), QStringLiteral("1140000106")),
         "select a.*, g.subject_group_name from velm_dbase..rule_program_subject_group a inner join "
         "velm_dbase..rule_program_basic b on a.program_id = b.program_id inner join velm_dbase..rule_subject c "
         "on a.subject_sysno = c.subject_sysno inner join velm_dbase..rule_subject_group g on a.subject_group_id "
         "= g.subject_group_id where a.rule_year = 114 and a.dep_id = 'MA__' and a.depyr_code = '2100114B0001' "
         "and a.program_id = '1140000005' and a.subject_sysno = '1140000106' order by a.program_id, "
         "a.subject_sysno, a.subject_group_id"),
         {"1|114|MA__|2100114B0001|1140000005|1140000106|1140000401|2025-02-17 09:00:00.000|2025-02-17 09:00:00.000|理論課群"}},
        {sent(program_type_statement(QStringLiteral("2")),
         "select * from velm_dbase..rule_program_type where program_type_id = '2'"), {"2|系核心學程"}},
        {"select * from velm_dbase..rule_program_type where program_type_id = 9", {}},
        {sent(sub_class_statement(QStringLiteral("PH__")),
         "select * from velm_dbase..sub_class where class_id = 'PH__'"), {"PH__|物理系|理工學院|12"}},
        {sent(degree_statement(QStringLiteral("114"), QStringLiteral("2100114B0001")),
         "select a.year, b.dep_name as degree_name, b.depyr_code as depyr_code1, a.dep_name as department_name, "
         "a.depyr_code as depyr_code2, a.d_type from ACADEMIC..tbZT_DEPYEAR a (nolock) inner join "
         "ACADEMIC..tbZT_DEPYEAR b (nolock) on a.depyr_id = b.parent where b.d_type = 'B' and a.year = 114 and "
         "b.depyr_code = '2100114B0001' order by a.year"),
         {"114|學士班|2100114B0001|數學系|2100114D0000|D"}},
    };
}

// The first two bare queries list a year's units: units of type C that have a child of type B,
// together with units of type D. The second keeps only those type D units that have a child, and
// gives the same four codes. year_classes_statement unions three sets. The first is the children
// of type B under a matching C. The second is every child of a matching D. The third is the G
// children of any B, M or P unit whose code starts with the first four characters of the requested
// code, 2100 for 2100114D0000. That third set adds 甲組 and its two siblings.
CLIENT_STATEMENT_TABLE(YearCurriculumBrowserAndOverlap)
{
    // The class's program list left-joins the program selection tables, which add no columns, and
    // is ordered by college, level, dep_id and program seq. The browser rows rtrim both unit names
    // before joining them, and filter names with like '%方%'. Because every join after {units} is a
    // left join, program 1140000004, which has no subjects, still yields one row with NULL subject
    // columns. In the overlap query, the inner join to f keeps only units that have a parent row,
    // before the test for type B, or G under B.
    return {
        {"select x.DEPYR_CODE, x.DEP_NAME from ACADEMIC..tbZT_DEPYEAR x inner join (select a.DEPYR_CODE "
         "from ACADEMIC..tbZT_DEPYEAR a (nolock) inner join ACADEMIC..tbZT_DEPYEAR b (nolock) on b.PARENT = a.DEPYR_ID "
         "where a.YEAR = '114' and a.D_TYPE = 'C' and b.D_TYPE = 'B' union select a.DEPYR_CODE "
         "from ACADEMIC..tbZT_DEPYEAR a (nolock) inner join ACADEMIC..tbZT_DEPYEAR b (nolock) on b.PARENT = a.DEPYR_ID "
         "where a.YEAR = '114' and a.D_TYPE = 'D') y on x.DEPYR_CODE = y.DEPYR_CODE order by x.DEPYR_ID",
         {"2000114C0000|理工學院", "2100114D0000|數學系", "2200114D0000|物理系", "3000114C0000|工學院"}},
        {"select x.DEPYR_CODE from ACADEMIC..tbZT_DEPYEAR x (nolock) where x.DEPYR_CODE in (select a.DEPYR_CODE "
         "from ACADEMIC..tbZT_DEPYEAR a (nolock) inner join ACADEMIC..tbZT_DEPYEAR b (nolock) on b.PARENT = a.DEPYR_ID "
         "where a.YEAR = '114' and a.D_TYPE = 'C' and b.D_TYPE = 'B' union select a.DEPYR_CODE "
         "from ACADEMIC..tbZT_DEPYEAR a (nolock) where a.YEAR = '114' and a.D_TYPE = 'D' "
         "and exists (select * from ACADEMIC..tbZT_DEPYEAR b where b.PARENT = a.DEPYR_ID)) order by x.DEPYR_ID",
         {"2000114C0000", "2100114D0000", "2200114D0000", "3000114C0000"}},
        {sent(year_classes_statement(QStringLiteral("114"), QStringLiteral("2100114D0000")),
         "select c.DEPYR_CODE, c.DEP_NAME, c.D_TYPE from ACADEMIC..tbZT_DEPYEAR a (nolock) inner join "
         "ACADEMIC..tbZT_DEPYEAR b (nolock) on b.PARENT = a.DEPYR_ID inner join ACADEMIC..tbZT_DEPYEAR c "
         "(nolock) on c.PARENT = b.DEPYR_ID where b.YEAR = 114 and b.D_TYPE = 'C' and b.DEPYR_CODE = "
         "'2100114D0000' and c.D_TYPE = 'B' union select c.DEPYR_CODE, c.DEP_NAME, c.D_TYPE from "
         "ACADEMIC..tbZT_DEPYEAR a (nolock) inner join ACADEMIC..tbZT_DEPYEAR b (nolock) on b.PARENT = "
         "a.DEPYR_ID inner join ACADEMIC..tbZT_DEPYEAR c (nolock) on c.PARENT = b.DEPYR_ID where b.YEAR = 114 "
         "and b.D_TYPE = 'D' and b.DEPYR_CODE = '2100114D0000' union select c.DEPYR_CODE, c.DEP_NAME, c.D_TYPE "
         "from ACADEMIC..tbZT_DEPYEAR a (nolock) inner join ACADEMIC..tbZT_DEPYEAR b (nolock) on b.PARENT = "
         "a.DEPYR_ID inner join ACADEMIC..tbZT_DEPYEAR c (nolock) on c.PARENT = b.DEPYR_ID where b.YEAR = 114 "
         "and b.D_TYPE in ('B', 'M', 'P') and left(b.DEPYR_CODE, 4) = '2100' and c.D_TYPE = 'G'"),
         {"2100114B0001|學士班|B", "2100114B0002|碩士班|B", "2100114B0003|博士班|B", "2100114M0001|在職專班|M",
          "2100114P0001|學分學程班|P", "2100114G0001|甲組|G", "2100114G0002|在職甲組|G", "2100114G0003|學分學程甲組|G"}},
        {"select a.program_id, b.program_name from {units} "
         "left join velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id "
         "left join velm_dbase..sub_class e on a.dep_id = e.class_id "
         "left join (select f.rule_year, f.dep_id, g.program_id from velm_dbase..rule_program_selmas f "
         "left join velm_dbase..rule_program_seldet g on f.program_selmas_id = g.program_selmas_id) h "
         "on a.rule_year = h.rule_year and a.dep_id = h.dep_id and a.program_id = h.program_id "
         "where a.rule_year = 114 and a.depyr_code = '2100114B0001' order by e.college, e.dep_level, a.dep_id, b.program_seq",
         {"1140000003|數學核心學程", "1140000001|基礎科學學程", "1140000004|應用數學學程", "1140000005|統計學程",
          "1140000006|計算數學學程", "1140000007|數學教育學程"}},
        {"select rtrim(f.dep_name) + rtrim(e.dep_name) as dep_name, b.program_name, d.subject_id, d.subject_name, "
         "d.subject_engname, d.subject_credit, a.depyr_code, a.program_id, c.subject_sysno, a.dep_id, a.rule_year, "
         "c.subject_note, c.ident as rel_ident, b.ident as subj_ident from {units} "
         "left join velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id "
         "left join velm_dbase..rule_program_relation c on a.rule_year = c.rule_year and a.dep_id = c.dep_id "
         "and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
         "left join velm_dbase..rule_subject d on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
         "left join ACADEMIC..tbZT_DEPYEAR e on a.depyr_code = e.depyr_code "
         "left join ACADEMIC..tbZT_DEPYEAR f on e.PARENT = f.DEPYR_ID where a.rule_year = 114 "
         "and a.depyr_code = '2100114M0001' and d.subject_name like '%方%' "
         "order by e.dep_level, a.dep_id, b.program_seq, c.subject_seq, c.subject_must_sele",
         {"數學系在職專班|在職專業學程|MA5001|數值方法|Numerical Methods|3|2100114M0001|1140000009|1140000109|MA__|114||18|9"}},
        // A class program without subjects: one row with empty subject columns.
        {"select b.program_name, d.subject_name, d.subject_credit from {units} "
         "left join velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id "
         "left join velm_dbase..rule_program_relation c on a.rule_year = c.rule_year and a.dep_id = c.dep_id "
         "and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
         "left join velm_dbase..rule_subject d on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
         "left join ACADEMIC..tbZT_DEPYEAR e on a.depyr_code = e.depyr_code "
         "left join ACADEMIC..tbZT_DEPYEAR f on e.PARENT = f.DEPYR_ID where a.rule_year = 114 "
         "and a.depyr_code = '2100114B0001' and a.program_id = '1140000004' "
         "order by e.dep_level, a.dep_id, b.program_seq, c.subject_seq, c.subject_must_sele",
         {"應用數學學程|NULL|NULL"}},
        // Where a subject of that name and credits stands, in classes of type B (or G under B).
        {"select c.subject_sysno, a.dep_id, d.dep_id as priv_dep, b.program_name, d.subject_id, d.subject_name, "
         "d.subject_credit, c.subject_level, c.subject_seme, c.subject_must_sele, a.depyr_code, a.program_id, a.rule_year, "
         "c.ident from {units} left join velm_dbase..rule_program_basic b on a.rule_year = b.rule_year "
         "and a.program_id = b.program_id left join velm_dbase..rule_program_relation c on a.rule_year = c.rule_year "
         "and a.dep_id = c.dep_id and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
         "left join velm_dbase..rule_subject d on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
         "left join ACADEMIC..tbZT_DEPYEAR e on e.DEPYR_CODE = a.depyr_code "
         "inner join ACADEMIC..tbZT_DEPYEAR f on e.PARENT = f.DEPYR_ID where a.rule_year = 114 "
         "and (e.D_TYPE = 'B' or (e.D_TYPE = 'G' and f.D_TYPE = 'B')) and d.subject_name = '機率論' "
         "and d.subject_credit = '3' "
         "order by e.dep_level, a.dep_id, a.depyr_code, b.program_seq, c.subject_seq, c.subject_must_sele",
         {"1140000105|MA__|MA__|數學核心學程|MA2002|機率論|3|二|下|必|2100114B0001|1140000003|114|11",
          "1140000105|MA__|MA__|統計學程|MA2002|機率論|3|三|上|選|2100114B0001|1140000005|114|12",
          "1140000108|PH__|PH__|物理核心學程|PH2001|機率論|3|二|下|必|2200114B0001|1140000013|114|17"}},
    };
}

} // namespace
