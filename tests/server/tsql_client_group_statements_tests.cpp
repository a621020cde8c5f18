// The statements of the subject groups, their assignment and the classes
// that must take a subject of a college's basic program.
#include "tests/server/client_statements_fixture.h"
#include "statements/group_statements.h"

namespace {

using client_statements::ClientStatements;
using client_statements::expand;
using client_statements::sent;

// Checks the statements of subject groups, kept per unit, and of their assignment to a subject of
// a program. newest_group_statement wraps each id in isnull, yet it still gives NULL for a unit
// with no groups, as for '2100114G0001', because max over no rows is NULL.
// largest_group_seq_statement gives 20, the highest group_seq of the unit. The insert doubles the
// quote in It's to 'It''s' and takes the new id from @pkey. The read back then finds the name with
// its single quote intact.
CLIENT_STATEMENT_TABLE(SubjectGroupsAndTheirAssignment)
{
    // groups_statement orders by group_seq, so 1140000401 at 10 comes before 1140000402 at 20.
    // group_insert_batch writes its int seq quoted, '30', and group_order_statement does the same
    // with '10'. The three chained statements rename 1140000402 to A and B, move it to seq 10 and
    // delete 1140000401, so only 1140000402 remains for MA__. The assignment insert takes its
    // rule_year from its first string argument, quoted as '114', not from the unit. Deleting ident
    // 1 leaves only the new ident 5, with group 1140000402.
    return {
        {sent(groups_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}),
         "select * from velm_dbase..rule_subject_group where rule_year = 114 and dep_id = 'MA__' and depyr_code "
         "= '2100114B0001' order by group_seq"),
         {"1140000401|1|114|MA__|2100114B0001|理論課群|Theory Group|10", "1140000402|2|114|MA__|2100114B0001|應用課群|Applied Group|20"}},
        {sent(newest_group_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}),
         "select max(isnull(subject_group_id,0)) as str_subject_group_id from velm_dbase..rule_subject_group "
         "where rule_year = 114 and dep_id = 'MA__' and depyr_code = '2100114B0001'"),
         {"1140000402"}},
        {sent(newest_group_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114G0001")}),
         "select max(isnull(subject_group_id,0)) as str_subject_group_id from velm_dbase..rule_subject_group "
         "where rule_year = 114 and dep_id = 'MA__' and depyr_code = '2100114G0001'"),
         {"NULL"}},
        {sent(group_uses_statement(QStringLiteral("1140000401")),
         "select * from velm_dbase..rule_program_subject_group where subject_group_id = '1140000401' order by "
         "subject_group_id"),
         {"1|114|MA__|2100114B0001|1140000005|1140000106|1140000401"}},
        {sent(largest_group_seq_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}),
         "select max(group_seq) as str_m from velm_dbase..rule_subject_group where rule_year = 114 and dep_id = "
         "'MA__' and depyr_code = '2100114B0001'"),
         {"20"}},
        {sent(group_insert_batch(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
              QStringLiteral("It's"), QStringLiteral("Eng"), 30),
         "{key:710,9}insert into velm_dbase..rule_subject_group (subject_group_id, rule_year, dep_id, "
         "depyr_code, subject_group_name, subject_group_ename, group_seq, create_date, update_date) values "
         "(@pkey, 114, 'MA__', '2100114B0001', 'It''s', 'Eng', '30', getdate(), getdate())"),
         {"1140001000|6|It's|30"},
         "select subject_group_id, ident, subject_group_name, group_seq from velm_dbase..rule_subject_group "
         "where subject_group_name = 'It''s'"},
        // Renaming and reordering leave update_date; deleting by the group and the unit.
        {sent(group_update_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
              QStringLiteral("1140000402"), QStringLiteral("A"),
              QStringLiteral("B")) + u'\n' + group_order_statement(QStringLiteral("1140000402"),
              10) + u'\n' + group_delete_statement(UnitOfYear{114, QStringLiteral("MA__"),
              QStringLiteral("2100114B0001")}, QStringLiteral("1140000401")),
         "update velm_dbase..rule_subject_group set subject_group_name = 'A', subject_group_ename = 'B' where "
         "rule_year = 114 and dep_id = 'MA__' and depyr_code = '2100114B0001' and subject_group_id = "
         "'1140000402'\nupdate velm_dbase..rule_subject_group set group_seq = '10' where subject_group_id = "
         "'1140000402'\ndelete from velm_dbase..rule_subject_group where subject_group_id = '1140000401' and "
         "rule_year = 114 and dep_id = 'MA__' and depyr_code = '2100114B0001'"),
         {"1140000402|A|B|10|2025-02-17 09:00:00.000"},
         "select subject_group_id, subject_group_name, subject_group_ename, group_seq, update_date "
         "from velm_dbase..rule_subject_group where dep_id = 'MA__'"},
        // The page of one subject's groups.
        {sent(unit_groups_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}),
         "select a.ident, a.rule_year, a.subject_group_id, a.subject_group_name from "
         "velm_dbase..rule_subject_group a where a.rule_year = 114 and a.dep_id = 'MA__' and a.depyr_code = "
         "'2100114B0001'"),
         {"1|114|1140000401|理論課群", "2|114|1140000402|應用課群"}},
        {sent(subject_group_list_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
              QStringLiteral("1140000005"), QStringLiteral("1140000106")),
         "select a.ident, a.rule_year, a.subject_group_id, d.subject_group_name, a.subject_sysno, "
         "c.subject_name, a.program_id, b.program_name, a.ident as d_ident from "
         "[VELM_DBASE].[dbo].[rule_program_subject_group] a inner join velm_dbase..rule_program_basic b on "
         "a.program_id = b.program_id inner join velm_dbase..rule_subject c on a.subject_sysno = c.subject_sysno "
         "inner join velm_dbase..rule_subject_group d on a.subject_group_id = d.subject_group_id where "
         "a.rule_year = 114 and a.dep_id = 'MA__' and a.depyr_code = '2100114B0001' and a.program_id = "
         "'1140000005' and a.subject_sysno = '1140000106' order by a.dep_id, a.depyr_code, a.program_id, "
         "a.subject_sysno, a.subject_group_id"),
         {"1|114|1140000401|理論課群|1140000106|數理統計|1140000005|統計學程|1"}},
        {sent(group_assignment_statement(GroupAssignment{UnitOfYear{114, QStringLiteral("MA__"),
              QStringLiteral("2100114B0001")}, QStringLiteral("1140000005"), QStringLiteral("1140000106"),
              QStringLiteral("1140000401")}),
         "select * from velm_dbase..rule_program_subject_group where rule_year = 114 and dep_id = 'MA__' and "
         "depyr_code = '2100114B0001' and program_id = '1140000005' and subject_sysno = '1140000106' and "
         "subject_group_id = '1140000401'"),
         {"1|114"}},
        {sent(group_assignment_insert_statement(QStringLiteral("114"), GroupAssignment{UnitOfYear{114,
              QStringLiteral("MA__"), QStringLiteral("2100114B0001")}, QStringLiteral("1140000005"),
              QStringLiteral("1140000106"),
              QStringLiteral("1140000402")}) + u'\n' + group_assignment_delete_statement(QStringLiteral("1")),
         "insert into velm_dbase..rule_program_subject_group (rule_year, dep_id, depyr_code, program_id, "
         "subject_sysno, subject_group_id, create_date, update_date) values ('114', 'MA__', '2100114B0001', "
         "'1140000005', '1140000106', '1140000402', getdate(), getdate())\ndelete from "
         "velm_dbase..rule_program_subject_group where ident = '1'"),
         {"5|1140000402"},
         "select ident, subject_group_id from velm_dbase..rule_program_subject_group where dep_id = 'MA__'"},
    };
}

// Checks which classes use a college program and which of its subjects each class must take.
// program_adopters_statement joins the program to its use rows, and each use row to its unit of
// the same year. For 1140000001 this lists MA__ and PH__, ordered by class_id.
// required_use_list_statement reads rule_program_subject_use by college unit, program and subject,
// giving must_sele 必 for the MA__ row. required_use_statement filters only by subject, program and
// use_depyr_code, with no college or year. It finds nothing for 1140000102 in '2200114B0001'.
CLIENT_STATEMENT_TABLE(DepartmentsRequiringASubject)
{
    // required_use_insert_statement takes rule_year from its string argument, quoted as '114',
    // like the group assignment insert. It writes must_sele as 必 even though no argument names it,
    // and fills both dates from getdate(). Chained with required_use_delete_statement for ident 1,
    // it leaves the CE__ row 2 and the new row 3 for PH__ and 1140000102. The new row takes ident
    // 3 instead of reusing 1.
    return {
        {sent(program_adopters_statement(UnitOfYear{114, QStringLiteral("SE__"), QStringLiteral("2000114B0001")},
              QStringLiteral("1140000001")),
         "select b.ident, a.rule_year, c.short_name, c.dep_name, a.program_id, a.program_name, b.class_id, "
         "c.depyr_code from velm_dbase..rule_program_basic a (nolock) inner join velm_dbase..rule_college_use b "
         "(nolock) on a.dep_id = b.college_id and a.rule_year = b.rule_year and a.depyr_code = "
         "b.college_depyr_code and a.program_id = b.program_id inner join (select depa.year, depa.dep_code, "
         "depa.depyr_code, depa.dep_name, depb.short_name from academic..tbzt_depyear depa (nolock) inner join "
         "velm_dbase..sub_class depb (nolock) on depa.dep_code = depb.class_id where depa.year = 114) c on "
         "b.rule_year = c.year and b.depyr_code = c.depyr_code where a.program_type_id = 1 and a.rule_year = 114 "
         "and a.dep_id = 'SE__' and a.depyr_code = '2000114B0001' and a.program_id = '1140000001' order by "
         "a.program_id, a.dep_id, b.class_id"),
         {"1|114|數學系|學士班|1140000001|基礎科學學程|MA__|2100114B0001", "2|114|物理系|學士班|1140000001|基礎科學學程|PH__|2200114B0001"}},
        {sent(required_use_list_statement(UnitOfYear{114, QStringLiteral("SE__"), QStringLiteral("2000114B0001")},
              QStringLiteral("1140000001"), QStringLiteral("1140000101")),
         "select a.ident, a.rule_year, e.short_name, d.dep_name, a.subject_sysno, c.subject_name, must_sele, "
         "a.program_id, b.program_name, a.use_dep_id, a.use_depyr_code, a.ident as d_ident from "
         "[VELM_DBASE].[dbo].[rule_program_subject_use] a inner join velm_dbase..rule_program_basic b on "
         "a.program_id = b.program_id inner join velm_dbase..rule_subject c on a.subject_sysno = c.subject_sysno "
         "inner join academic..tbZT_DEPYEAR d on a.use_depyr_code = d.depyr_code inner join "
         "VELM_DBASE..SUB_CLASS e on a.use_dep_id = e.CLASS_ID where a.rule_year = 114 and a.college_id = 'SE__' "
         "and a.college_depyr_code = '2000114B0001' and a.program_id = '1140000001' and a.subject_sysno = "
         "'1140000101' order by a.program_id, a.use_dep_id, a.use_depyr_code"),
         {"1|114|數學系|學士班|1140000101|微積分(一)|必|1140000001|基礎科學學程|MA__|2100114B0001|1"}},
        {sent(required_use_statement(RequiredUse{UnitOfYear{114, QStringLiteral("SE__"),
              QStringLiteral("2000114B0001")}, QStringLiteral("PH__"), QStringLiteral("2200114B0001"),
              QStringLiteral("1140000001"), QStringLiteral("1140000102")}),
         "select * from velm_dbase..rule_program_subject_use where subject_sysno = '1140000102' and program_id = "
         "'1140000001' and use_depyr_code = '2200114B0001'"),
         {}},
        {sent(required_use_insert_statement(QStringLiteral("114"), RequiredUse{UnitOfYear{114, QStringLiteral("SE__"),
              QStringLiteral("2000114B0001")}, QStringLiteral("PH__"), QStringLiteral("2200114B0001"),
              QStringLiteral("1140000001"),
              QStringLiteral("1140000102")}) + u'\n' + required_use_delete_statement(QStringLiteral("1")),
         "insert into velm_dbase..rule_program_subject_use (rule_year, college_id, college_depyr_code, "
         "use_dep_id, use_depyr_code, program_id, subject_sysno, must_sele, create_date, update_date) values "
         "('114', 'SE__', '2000114B0001', 'PH__', '2200114B0001', '1140000001', '1140000102', '必', getdate(), "
         "getdate())\ndelete from velm_dbase..rule_program_subject_use where ident = '1'"),
         {"2|CE__|1140000132|必", "3|PH__|1140000102|必"},
         "select ident, use_dep_id, subject_sysno, must_sele from velm_dbase..rule_program_subject_use"},
    };
}

} // namespace
