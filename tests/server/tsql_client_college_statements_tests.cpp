// The statements of the college use of basic programs and the lineage of
// programs.
#include "tests/server/client_statements_fixture.h"
#include "statements/college_statements.h"

namespace {

using client_statements::ClientStatements;
using client_statements::expand;
using client_statements::sent;

// Checks the lineage statement. It joins each basic program to the program named by its
// program_dna, to its unit and that unit's parent for the name, and to the trace table, so a unit
// code of one year also finds rows of the units traced to it. With year 114 and '2100114B0001',
// the rows of the 113 unit '2100113B0001' come back too. Sorting by program_name, then rule_year,
// puts ident 16 (year 113) before ident 4 (year 114) under the same name.
CLIENT_STATEMENT_TABLE(ProgramLineage)
{
    // Row 16 shows the left outer join at work: its program_dna 1120000104 names no basic row, so
    // dna_name is NULL, yet the row still appears. Row 3 points at the 113 program 1130000103 and
    // takes its name. In the second entry the two updates run as one text, and the rows listed
    // come from the query that follows. Ident '3' moves onto 1140000004 and the empty ident
    // matches nothing, so only 3 and 4 carry that dna. update_date keeps its old value because the
    // update sets program_dna alone.
    return {
        {sent(lineage_statement(QStringLiteral("114"), QStringLiteral("2100114B0001")),
         "select a.ident, a.rule_year, a.dep_id, a.depyr_code, d.dep_name + c.dep_name as dep_name, "
         "a.program_id, a.program_name, a.program_credit, a.program_dna, b.program_name as dna_name, "
         "a.create_date, a.update_date from VELM_DBASE..rule_program_basic a left outer join "
         "VELM_DBASE..rule_program_basic b on a.program_dna = b.program_id inner join ACADEMIC..tbZT_DEPYEAR c "
         "on a.depyr_code = c.depyr_code inner join ACADEMIC..tbZT_DEPYEAR d on c.parent = d.depyr_id inner join "
         "(select depyr_codeb from academic..tbZT_depyr_year_trace where yeara = 114 and depyr_codea = "
         "'2100114B0001') e on a.depyr_code = e.depyr_codeb order by a.program_name, a.rule_year"),
         {"16|113|MA__|2100113B0001|數學系學士班|1130000104|應用數學學程|24|1120000104|NULL",
          "4|114|MA__|2100114B0001|數學系學士班|1140000004|應用數學學程|24|1140000004|應用數學學程",
          "7|114|MA__|2100114B0001|數學系學士班|1140000007|數學教育學程|12|1140000007|數學教育學程",
          "15|113|MA__|2100113B0001|數學系學士班|1130000103|數學核心學程|30|1130000103|數學核心學程",
          "3|114|MA__|2100114B0001|數學系學士班|1140000003|數學核心學程|30|1130000103|數學核心學程",
          "5|114|MA__|2100114B0001|數學系學士班|1140000005|統計學程|12|1140000005|統計學程",
          "6|114|MA__|2100114B0001|數學系學士班|1140000006|計算數學學程|12|1140000006|計算數學學程"}},
        // The correction by identity, and an empty identity that names no row.
        {"update VELM_DBASE..rule_program_basic with (rowlock) set program_dna = '1140000004' where ident = '3'\n"
         "update VELM_DBASE..rule_program_basic with (rowlock) set program_dna = '1140000004' where ident = ''",
         {"3|2025-02-17 09:00:00.000", "4|2025-02-17 09:00:00.000"},
         "select ident, update_date from velm_dbase..rule_program_basic where program_dna = 1140000004 order by ident"},
    };
}

// Checks the statements of a college's basic program as its classes use it. A use row ties a
// type-1 program of the college unit to a class and unit, with that class's own credits. The
// builders write numeric arguments bare, as b.ident = 2, while the raw statements quote them, as
// ident = '2'. Units resolve through parent links of tbZT_DEPYEAR. class_department_statement
// accepts a B under a D or a G under a B, so the G code '2100114G0001' yields its parent
// '2100114B0002'. college_unit_statement takes the C parent of the B row, '2000114C0000', whose
// children are listed next.
CLIENT_STATEMENT_TABLE(CollegeUse)
{
    // newest_college_use_statement takes max(ident), which is 2 here. The duplicate check finds
    // the B0001 row, while the plain insert writes G0001 and gets ident 3. The copy then writes
    // relation rows 41 to 43 with dep_id and depyr_code replaced, create_date carried over, and
    // subject_agree_count and updater left NULL. The batch for B0003 takes the use rows from 2 to
    // 3 and copies three rows; for B0001, already present, the count stays 2. The delete batch
    // names 2200114B0002 while row 2 holds 2200114B0001, so 2 use rows and 3 relation rows remain.
    return {
        {sent(college_use_statement(UnitOfYear{114, QStringLiteral("SE__"), QStringLiteral("2000114B0001")},
              QStringLiteral("2")),
         "select b.ident, a.program_id, a.program_name, b.class_id, c.depyr_code, c.short_name, c.dep_name, "
         "b.program_credit from velm_dbase..rule_program_basic a (nolock) inner join "
         "velm_dbase..rule_college_use b (nolock) on b.college_id = a.dep_id and b.rule_year = a.rule_year and "
         "b.college_depyr_code = a.depyr_code and b.program_id = a.program_id inner join (select u.year, "
         "u.dep_code, u.depyr_code, u.dep_name, s.short_name from ACADEMIC..tbZT_DEPYEAR u (nolock) inner join "
         "velm_dbase..sub_class s (nolock) on u.dep_code = s.class_id where u.year = 114) c on c.year = "
         "b.rule_year and c.depyr_code = b.depyr_code where a.program_type_id = 1 and a.rule_year = 114 and "
         "a.dep_id = 'SE__' and a.depyr_code = '2000114B0001' and b.ident = 2 order by a.program_id, a.dep_id, "
         "b.class_id"),
         {"2|1140000001|基礎科學學程|PH__|2200114B0001|物理系|學士班|24"}},
        {sent(newest_college_use_statement(UnitOfYear{114, QStringLiteral("SE__"), QStringLiteral("2000114B0001")}),
         "select max(ident) as str_ident from velm_dbase..rule_college_use where rule_year = 114 and college_id "
         "= 'SE__' and college_depyr_code = '2000114B0001'"),
         {"2"}},
        {"select * from velm_dbase..rule_program_basic where rule_year = 114 and dep_id = 'SE__' "
         "and depyr_code = '2000114B0001' and program_type_id = '1'",
         {"1|1140000001"}},
        // The department of a use row, the college's code, its departments, a department's classes.
        {sent(class_department_statement(QStringLiteral("114"), QStringLiteral("MA__"), QStringLiteral("2100114G0001")),
         "select b.DEPYR_CODE, b.DEP_NAME from ACADEMIC..tbZT_DEPYEAR a inner join ACADEMIC..tbZT_DEPYEAR b on "
         "b.parent = a.DEPYR_ID inner join ACADEMIC..tbZT_DEPYEAR c on c.parent = b.DEPYR_ID where ((c.D_TYPE = "
         "'B' and b.D_TYPE = 'D') or (c.D_TYPE = 'G' and b.D_TYPE = 'B')) and b.year = 114 and b.dep_code = "
         "'MA__' and c.depyr_code = '2100114G0001'"),
         {"2100114B0002|碩士班"}},
        {sent(college_unit_statement(UnitOfYear{114, QStringLiteral("SE__"), QStringLiteral("2000114B0001")}),
         "select b.DEPYR_CODE from ACADEMIC..tbZT_DEPYEAR a inner join ACADEMIC..tbZT_DEPYEAR b on b.parent = "
         "a.DEPYR_ID inner join ACADEMIC..tbZT_DEPYEAR c on c.parent = b.DEPYR_ID where b.D_TYPE = 'C' and "
         "b.year = 114 and b.dep_code = 'SE__' and c.D_TYPE = 'B' and c.depyr_code = '2000114B0001'"),
         {"2000114C0000"}},
        {sent(college_departments_statement(UnitOfYear{114, QStringLiteral("SE__"), QStringLiteral("2000114B0001")},
              QStringLiteral("2000114C0000")),
         "select c.depyr_code, s.short_name from ACADEMIC..tbZT_DEPYEAR p inner join ACADEMIC..tbZT_DEPYEAR c on "
         "c.parent = p.DEPYR_ID inner join velm_dbase..sub_class s on s.class_id = c.dep_code where p.year = 114 "
         "and p.dep_code = 'SE__' and p.depyr_code = '2000114C0000'"),
         {"2000114B0001|理工學院", "2100114D0000|數學系", "2200114D0000|物理系"}},
        {"select c.DEPYR_CODE, c.DEP_NAME, b.dep_code from ACADEMIC..tbZT_DEPYEAR b inner join ACADEMIC..tbZT_DEPYEAR c "
         "on c.parent = b.DEPYR_ID where c.D_TYPE = 'B' and b.D_TYPE = 'D' and b.year = 114 and b.depyr_code = '2100114D0000' "
         "union select c.DEPYR_CODE, c.DEP_NAME, b.dep_code from ACADEMIC..tbZT_DEPYEAR b inner join ACADEMIC..tbZT_DEPYEAR c "
         "on c.parent = b.DEPYR_ID where c.D_TYPE = 'G' and b.D_TYPE = 'B' and b.year = 114 and b.depyr_code like '2100%'",
         {"2100114B0001|學士班|MA__", "2100114B0002|碩士班|MA__", "2100114B0003|博士班|MA__", "2100114G0001|甲組|MA__"}},
        {"select c.DEPYR_CODE from ACADEMIC..tbZT_DEPYEAR b inner join ACADEMIC..tbZT_DEPYEAR c on c.parent = b.DEPYR_ID "
         "where c.D_TYPE = 'G' and b.D_TYPE = 'B' and b.year = 114 and left(b.depyr_code, 4) = left('2100114D0000', 4)",
         {"2100114G0001"}},
        // Adding a use row: the duplicate check, the insert, the copy of the college's subject rows.
        {"select * from velm_dbase..rule_college_use where rule_year = 114 and college_id = 'SE__' "
         "and college_depyr_code = '2000114B0001' and program_id = '1140000001' and class_id = 'MA__' "
         "and depyr_code = '2100114B0001'",
         {"1|114"}},
        {"insert into velm_dbase..rule_college_use (rule_year, college_id, college_depyr_code, program_id, class_id, "
         "depyr_code, program_credit, create_date, update_date) values (114, 'SE__', '2000114B0001', '1140000001', 'MA__', "
         "'2100114G0001', '18.5', getdate(), getdate())",
         {"3|MA__|2100114G0001|18.5"},
         "select ident, class_id, depyr_code, program_credit from velm_dbase..rule_college_use where ident = 3"},
        {"select * from velm_dbase..rule_program_relation where rule_year = 114 and dep_id = 'MA__' "
         "and depyr_code = '2100114G0001' and program_id = '1140000001'",
         {}},
        {"insert into velm_dbase..rule_program_relation (rule_year, program_id, subject_sysno, subject_must_sele, "
         "subject_level, subject_seme, subject_note, subject_seq, create_date, update_date, dep_id, depyr_code) "
         "select rule_year, program_id, subject_sysno, subject_must_sele, subject_level, subject_seme, subject_note, "
         "subject_seq, create_date, update_date, 'MA__', '2100114G0001' from velm_dbase..rule_program_relation "
         "where dep_id = 'SE__' and depyr_code = '2000114B0001' and program_id = '1140000001'",
         {"41|MA__|2100114G0001|1140000101|10|NULL|NULL|2025-02-17 09:00:00.000",
          "42|MA__|2100114G0001|1140000102|20|NULL|NULL|2025-02-17 09:00:00.000",
          "43|MA__|2100114G0001|1140000103|30|NULL|NULL|2025-02-17 09:00:00.000"},
         "select ident, dep_id, depyr_code, subject_sysno, subject_seq, subject_agree_count, updater, create_date "
         "from velm_dbase..rule_program_relation where depyr_code = '2100114G0001' order by ident"},
        // The add as one batch: the use row only while the class has none for the program, the
        // copy only for a class without rows of it; a duplicate rolls everything back.
        {sent(college_use_insert_batch(CollegeUse{UnitOfYear{114, QStringLiteral("SE__"),
              QStringLiteral("2000114B0001")}, QStringLiteral("1140000001"), QStringLiteral("MA__"),
              QStringLiteral("2100114B0003")}, 12),
         "BEGIN TRANSACTION\ninsert into velm_dbase..rule_college_use (rule_year, college_id, "
         "college_depyr_code, program_id, class_id, depyr_code, program_credit, create_date, update_date) select "
         "114, 'SE__', '2000114B0001', 1140000001, 'MA__', '2100114B0003', 12, getdate(), getdate() where not "
         "exists (select * from velm_dbase..rule_college_use where rule_year = 114 and college_id = 'SE__' and "
         "college_depyr_code = '2000114B0001' and program_id = 1140000001 and class_id = 'MA__' and depyr_code = "
         "'2100114B0003')\n{check}if not exists (select * from velm_dbase..rule_program_relation where rule_year "
         "= 114 and dep_id = 'MA__' and depyr_code = '2100114B0003' and program_id = 1140000001)\ninsert into "
         "velm_dbase..rule_program_relation (rule_year, program_id, subject_sysno, subject_must_sele, "
         "subject_level, subject_seme, subject_note, subject_seq, create_date, update_date, dep_id, depyr_code) "
         "select rule_year, program_id, subject_sysno, subject_must_sele, subject_level, subject_seme, "
         "subject_note, subject_seq, create_date, update_date, 'MA__', '2100114B0003' from "
         "velm_dbase..rule_program_relation where dep_id = 'SE__' and depyr_code = '2000114B0001' and program_id "
         "= 1140000001\nIF (@@ERROR<>0)\nBEGIN\nROLLBACK TRANSACTION\nRETURN\nEND\nCOMMIT TRANSACTION"),
         {"3|3"},
         "select (select count(*) from velm_dbase..rule_college_use), (select count(*) from velm_dbase..rule_program_relation "
         "where depyr_code = '2100114B0003')"},
        {sent(college_use_insert_batch(CollegeUse{UnitOfYear{114, QStringLiteral("SE__"),
              QStringLiteral("2000114B0001")}, QStringLiteral("1140000001"), QStringLiteral("MA__"),
              QStringLiteral("2100114B0001")}, 12),
         "BEGIN TRANSACTION\ninsert into velm_dbase..rule_college_use (rule_year, college_id, "
         "college_depyr_code, program_id, class_id, depyr_code, program_credit, create_date, update_date) select "
         "114, 'SE__', '2000114B0001', 1140000001, 'MA__', '2100114B0001', 12, getdate(), getdate() where not "
         "exists (select * from velm_dbase..rule_college_use where rule_year = 114 and college_id = 'SE__' and "
         "college_depyr_code = '2000114B0001' and program_id = 1140000001 and class_id = 'MA__' and depyr_code = "
         "'2100114B0001')\n{check}if not exists (select * from velm_dbase..rule_program_relation where rule_year "
         "= 114 and dep_id = 'MA__' and depyr_code = '2100114B0001' and program_id = 1140000001)\ninsert into "
         "velm_dbase..rule_program_relation (rule_year, program_id, subject_sysno, subject_must_sele, "
         "subject_level, subject_seme, subject_note, subject_seq, create_date, update_date, dep_id, depyr_code) "
         "select rule_year, program_id, subject_sysno, subject_must_sele, subject_level, subject_seme, "
         "subject_note, subject_seq, create_date, update_date, 'MA__', '2100114B0001' from "
         "velm_dbase..rule_program_relation where dep_id = 'SE__' and depyr_code = '2000114B0001' and program_id "
         "= 1140000001\nIF (@@ERROR<>0)\nBEGIN\nROLLBACK TRANSACTION\nRETURN\nEND\nCOMMIT TRANSACTION"),
         {"2"},
         "select count(*) from velm_dbase..rule_college_use"},
        // The delete as one batch: a use row that is not exactly the one named keeps the class's rows.
        {sent(college_use_delete_batch(CollegeUse{UnitOfYear{114, QStringLiteral("SE__"),
              QStringLiteral("2000114B0001")}, QStringLiteral("1140000001"), QStringLiteral("PH__"),
              QStringLiteral("2200114B0002")}, QStringLiteral("2")),
         "BEGIN TRANSACTION\ndelete from velm_dbase..rule_college_use where ident = 2 and program_id = "
         "1140000001 and rule_year = 114 and college_id = 'SE__' and college_depyr_code = '2000114B0001' and "
         "class_id = 'PH__' and depyr_code = '2200114B0002'\n{check}delete from "
         "velm_dbase..rule_program_relation where rule_year = 114 and dep_id = 'PH__' and depyr_code = "
         "'2200114B0002' and program_id = 1140000001\nIF (@@ERROR<>0)\nBEGIN\nROLLBACK "
         "TRANSACTION\nRETURN\nEND\nCOMMIT TRANSACTION"),
         {"2|3"},
         "select (select count(*) from velm_dbase..rule_college_use), (select count(*) from velm_dbase..rule_program_relation "
         "where depyr_code = '2200114B0001' and program_id = 1140000001)"},
        // Updating and deleting a use row, the class's rows with it, and one row of the class list.
        {sent(college_use_update_statement(CollegeUse{UnitOfYear{114, QStringLiteral("SE__"),
              QStringLiteral("2000114B0001")}, QStringLiteral("1140000001"), QStringLiteral("PH__"),
              QStringLiteral("2200114B0001")}, QStringLiteral("2"), 22),
         "update velm_dbase..rule_college_use with (rowlock) set class_id = 'PH__', depyr_code = '2200114B0001', "
         "program_credit = 22, update_date = getdate() where ident = 2 and program_id = 1140000001 and rule_year "
         "= 114 and college_id = 'SE__' and college_depyr_code = '2000114B0001'"),
         {"22|2025-02-17 09:00:00.000"},
         "select program_credit, create_date from velm_dbase..rule_college_use where ident = 2"},
        {"delete from velm_dbase..rule_college_use where ident = '2' and rule_year = 114 and program_id = '1140000001' "
         "and college_id = 'SE__' and college_depyr_code = '2000114B0001' and class_id = 'PH__' and depyr_code = '2200114B0001'\n"
         "delete from velm_dbase..rule_program_relation where rule_year = 114 and dep_id = 'PH__' "
         "and depyr_code = '2200114B0001' and program_id = '1140000001'\n"
         "delete from velm_dbase..rule_program_relation where ident = '4'",
         {"1|36"},
         "select (select count(*) from velm_dbase..rule_college_use), (select count(*) from velm_dbase..rule_program_relation)"},
        {"select c.subject_seq, d.subject_id, d.subject_name, d.subject_engname, d.subject_credit, c.subject_level, "
         "c.subject_seme, c.subject_must_sele, a.program_id, c.subject_note, c.ident as rel_ident, d.ident as subj_ident "
         "from {units} left join velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id "
         "left join velm_dbase..rule_program_relation c on a.rule_year = c.rule_year and a.dep_id = c.dep_id "
         "and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
         "left join velm_dbase..rule_subject d on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
         "left join velm_dbase..sub_class e on a.dep_id = e.class_id where a.rule_year = 114 and a.dep_id = 'PH__' "
         "and a.depyr_code = '2200114B0001' and a.program_id = '1140000001' "
         "order by e.college, e.dep_level, b.program_seq, c.subject_seq, c.subject_must_sele",
         {"10|SE1001|微積分(一)|Calculus (I)|3|一|上|必|1140000001||7|1",
          "20|SE1002|普通物理|General Physics|3|一|上|必|1140000001||8|2",
          "30|SE1003|線性代數|Linear Algebra|3|一|下|必|1140000001||9|3"}},
    };
}

} // namespace
