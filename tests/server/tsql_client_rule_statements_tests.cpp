// The statements of the N-choose-M pages: the program rule of a unit and
// the subject rules of its programs.
#include "tests/server/client_statements_fixture.h"
#include "statements/rule_statements.h"

namespace {

using client_statements::ClientStatements;
using client_statements::expand;
using client_statements::sent;

// A unit's program rule is one rule_program_selmas row holding program_n and program_m. Each
// program in the rule is a rule_program_seldet row under the same program_selmas_id.
// own_electives_statement lists only the unit's programs whose program_must_sele is '選'.
// program_rule_members_statement inner-joins the master, its detail rows and rule_program_basic,
// so program_n and program_m repeat on every member row: 3|2 for each of the three MA__ programs.
// Lookups and deletes of a single member filter on both program_selmas_id and program_id, so
// deleting 1140000006 leaves 1140000005 and 1140000007.
CLIENT_STATEMENT_TABLE(ProgramRule)
{
    // Texts from two builders can be joined with '\n' into one batch and checked as a whole. Here
    // the rule update sets program_n and program_m but not update_date, so its check still shows
    // the stored timestamp. The member insert adds 1140000004, and the rule then counts four
    // members. The insert batch ends with select pkey=@pkey, so its only expected row is the
    // generated key 1140001000. That is the same kind of id program_rule_member_insert_statement
    // takes as its program_selmas_id.
    return {
        {sent(own_electives_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}),
         "select * from velm_dbase..rule_program_basic where rule_year = 114 and dep_id = 'MA__' and depyr_code "
         "= '2100114B0001' and program_must_sele = '選' order by program_id"),
         {"5|1140000005", "6|1140000006", "7|1140000007"}},
        {sent(program_rule_members_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}),
         "select b.program_id, c.program_name, a.program_n, a.program_m from velm_dbase..rule_program_selmas a "
         "inner join velm_dbase..rule_program_seldet b on a.rule_year = b.rule_year and a.program_selmas_id = "
         "b.program_selmas_id inner join velm_dbase..rule_program_basic c on b.rule_year = c.rule_year and "
         "b.program_id = c.program_id where a.rule_year = 114 and a.dep_id = 'MA__' and a.depyr_code = "
         "'2100114B0001' order by b.program_id"),
         {"1140000005|統計學程|3|2", "1140000006|計算數學學程|3|2", "1140000007|數學教育學程|3|2"}},
        {sent(program_rule_member_statement(QStringLiteral("1140000201"), QStringLiteral("1140000006")),
         "select * from velm_dbase..rule_program_seldet where program_selmas_id = '1140000201' and program_id = "
         "'1140000006'"),
         {"114|1140000201|1140000006"}},
        {sent(program_rule_member_delete_statement(QStringLiteral("1140000201"), QStringLiteral("1140000006")),
         "delete from velm_dbase..rule_program_seldet where program_selmas_id = '1140000201' and program_id = "
         "'1140000006'"),
         {"1140000005", "1140000007"},
         "select program_id from velm_dbase..rule_program_seldet where program_selmas_id = 1140000201 order by program_id"},
        // The update leaves update_date; a program joins the rule.
        {sent(program_rule_update_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}, 2,
              2) + u'\n' + program_rule_member_insert_statement(114, QStringLiteral("1140000201"),
              QStringLiteral("1140000004")),
         "update velm_dbase..rule_program_selmas with (rowlock) set program_n = 2, program_m = 2 where rule_year "
         "= 114 and dep_id = 'MA__' and depyr_code = '2100114B0001'\ninsert into velm_dbase..rule_program_seldet "
         "(rule_year, program_selmas_id, program_id, create_date, update_date) values (114, '1140000201', "
         "'1140000004', getdate(), getdate())"),
         {"2|2|2025-02-17 09:00:00.000|4"},
         "select program_n, program_m, update_date, "
         "(select count(*) from velm_dbase..rule_program_seldet where program_selmas_id = 1140000201) "
         "from velm_dbase..rule_program_selmas where program_selmas_id = 1140000201"},
        {sent(program_rule_insert_batch(UnitOfYear{114, QStringLiteral("PH__"), QStringLiteral("2200114B0001")}, 0, 0),
         "{key:710,6}insert into velm_dbase..rule_program_selmas (program_selmas_id, rule_year, dep_id, "
         "depyr_code, program_n, program_m, create_date, update_date) values (@pkey, 114, 'PH__', "
         "'2200114B0001', 0, 0, getdate(), getdate())\nselect pkey=@pkey"),
         {"1140001000"}},
    };
}

// A subject rule is a rule_subject_selmas row tied to one program, holding subject_n, subject_m
// and least_credit. Its subjects are rule_subject_seldet rows under the same subject_selmas_id.
// subject_sets_statement orders by the program's program_seq, so 1140000304 of program 1140000003
// (seq 10 in the editor tests) comes before 1140000301 of 1140000005 (seq 30).
// subject_set_statement adds the id filter, drops nolock and orders by program_id instead. Members
// come from rule_program_relation matched to the rule's program, and a subject with no subject_id
// gives an empty last field, as for 1140000106.
CLIENT_STATEMENT_TABLE(SubjectRules)
{
    // Subject-rule insert batches end with select pkey=@pkey and return the key, 1140001000 here.
    // set_member_insert_statement takes that key as a quoted literal, and joined by '\n' both
    // statements run as one batch. The builder writes an M of 0 or -1 and an empty program as
    // given; the empty program goes in as '' and the check reads it back as 0. The delete batch
    // runs in one transaction and rolls back unless its first delete removes exactly one rule row.
    // With the owning program the counts go to 4|9, one rule and three subjects fewer than 5|12.
    // Program 1140000003 does not own 1140000301, so the first delete matches nothing and the
    // counts stay 5|12.
    return {
        {sent(subject_sets_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}),
         "select a.subject_selmas_id, a.program_id, a.subject_n, a.subject_m, a.least_credit, b.program_name "
         "from velm_dbase..rule_subject_selmas a (nolock) left join velm_dbase..rule_program_basic b (nolock) on "
         "a.rule_year = b.rule_year and a.dep_id = b.dep_id and a.depyr_code = b.depyr_code and a.program_id = "
         "b.program_id where a.rule_year = 114 and a.dep_id = 'MA__' and a.depyr_code = '2100114B0001' order by "
         "b.program_seq, a.subject_selmas_id"),
         {"1140000304|1140000003|2|0|3|數學核心學程", "1140000301|1140000005|3|2|5.5|統計學程"}},
        {sent(newest_subject_set_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}),
         "select max(subject_selmas_id) as str_subject_selmas_id from velm_dbase..rule_subject_selmas where "
         "rule_year = 114 and dep_id = 'MA__' and depyr_code = '2100114B0001'"), {"1140000304"}},
        {sent(newest_subject_set_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114G0001")}),
         "select max(subject_selmas_id) as str_subject_selmas_id from velm_dbase..rule_subject_selmas where "
         "rule_year = 114 and dep_id = 'MA__' and depyr_code = '2100114G0001'"), {"NULL"}},
        {sent(subject_set_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
              QStringLiteral("1140000301")),
         "select a.subject_selmas_id, a.program_id, a.subject_n, a.subject_m, a.least_credit, b.program_name "
         "from velm_dbase..rule_subject_selmas a left join velm_dbase..rule_program_basic b on a.rule_year = "
         "b.rule_year and a.dep_id = b.dep_id and a.depyr_code = b.depyr_code and a.program_id = b.program_id "
         "where a.rule_year = 114 and a.dep_id = 'MA__' and a.depyr_code = '2100114B0001' and "
         "a.subject_selmas_id = '1140000301' order by a.program_id, a.subject_selmas_id"),
         {"1140000301|1140000005|3|2|5.5|統計學程"}},
        {sent(subject_set_members_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
                                       QStringLiteral("1140000301")),
         "select e.subject_sysno, e.subject_name, e.subject_id from velm_dbase..rule_program_relation a inner "
         "join velm_dbase..rule_subject_selmas b on a.rule_year = b.rule_year and a.dep_id = b.dep_id and "
         "a.depyr_code = b.depyr_code and a.program_id = b.program_id inner join velm_dbase..rule_subject_seldet "
         "c on a.subject_sysno = c.subject_sysno and b.subject_selmas_id = c.subject_selmas_id left join "
         "velm_dbase..rule_program_basic d on a.rule_year = d.rule_year and a.dep_id = d.dep_id and a.depyr_code "
         "= d.depyr_code and a.program_id = d.program_id left join velm_dbase..rule_subject e on a.rule_year = "
         "e.rule_year and a.subject_sysno = e.subject_sysno where b.rule_year = 114 and b.dep_id = 'MA__' and "
         "b.depyr_code = '2100114B0001' and b.subject_selmas_id = '1140000301' order by b.dep_id, d.program_seq, "
         "a.subject_seq"),
         {"1140000105|機率論|MA2002", "1140000106|數理統計|", "1140000107|迴歸分析|MA@001"}},
        {sent(program_subjects_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
              QStringLiteral("1140000001")),
         "select c.subject_sysno, d.subject_name, d.subject_id from (select rule_year, program_id, dep_id, "
         "depyr_code, program_credit from velm_dbase..rule_program_basic union select rule_year, program_id, "
         "class_id, depyr_code, program_credit from velm_dbase..rule_college_use) a left join "
         "velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id left "
         "join velm_dbase..rule_program_relation c on a.rule_year = c.rule_year and a.dep_id = c.dep_id and "
         "a.depyr_code = c.depyr_code and a.program_id = c.program_id left join velm_dbase..rule_subject d on "
         "c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno left join velm_dbase..sub_class e on "
         "a.dep_id = e.class_id where b.rule_year = 114 and c.dep_id = 'MA__' and c.depyr_code = '2100114B0001' "
         "and c.program_id = '1140000001' order by e.college, e.dep_level, a.dep_id, b.program_seq, c.subject_seq"),
         {"1140000101|微積分(一)|SE1001", "1140000102|普通物理|SE1002", "1140000103|線性代數|SE1003"}},
        {sent(subject_in_sets_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
              QStringLiteral("1140000005"), QStringLiteral("1140000106")),
         "select a.rule_year, a.dep_id, a.program_id, a.subject_selmas_id, b.subject_sysno from "
         "velm_dbase..rule_subject_selmas a left join velm_dbase..rule_subject_seldet b on a.subject_selmas_id = "
         "b.subject_selmas_id where a.rule_year = 114 and a.dep_id = 'MA__' and a.program_id = '1140000005' and "
         "b.subject_sysno = '1140000106'"),
         {"114|MA__|1140000005|1140000301|1140000106"}},
        // Adding: M of 0 and an empty program as the handler may send them.
        {sent(subject_set_insert_batch(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
              QStringLiteral("1140000003"), 2, 0, 4.5),
         "{key:710,7}insert into velm_dbase..rule_subject_selmas (subject_selmas_id, rule_year, dep_id, "
         "depyr_code, program_id, subject_n, subject_m, least_credit, create_date, update_date) values (@pkey, "
         "114, 'MA__', '2100114B0001', '1140000003', 2, 0, 4.5, getdate(), getdate())\nselect pkey=@pkey"),
         {"1140001000"}},
        {sent(subject_set_insert_batch(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}, {}, 2,
              -1, 3) + u'\n' + set_member_insert_statement(QStringLiteral("1140001000"), 114,
              QStringLiteral("1140000104")),
         "{key:710,7}insert into velm_dbase..rule_subject_selmas (subject_selmas_id, rule_year, dep_id, "
         "depyr_code, program_id, subject_n, subject_m, least_credit, create_date, update_date) values (@pkey, "
         "114, 'MA__', '2100114B0001', '', 2, -1, 3, getdate(), getdate())\nselect pkey=@pkey\ninsert into "
         "velm_dbase..rule_subject_seldet (subject_selmas_id, rule_year, subject_sysno, create_date, "
         "update_date) values ('1140001000', 114, '1140000104', getdate(), getdate())"),
         {"1140001000|0|2|-1|3|1140000104"},
         "select a.subject_selmas_id, a.program_id, a.subject_n, a.subject_m, a.least_credit, b.subject_sysno "
         "from velm_dbase..rule_subject_selmas a inner join velm_dbase..rule_subject_seldet b "
         "on a.subject_selmas_id = b.subject_selmas_id where a.subject_selmas_id = 1140001000"},
        // Updating, with a subject added.
        {sent(subject_set_update_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
              QStringLiteral("1140000005"), QStringLiteral("1140000301"), 4, 1, 6.5),
         "update velm_dbase..rule_subject_selmas with (rowlock) set subject_n = 4, subject_m = 1, least_credit = "
         "6.5, update_date = getdate() where rule_year = 114 and dep_id = 'MA__' and depyr_code = '2100114B0001' "
         "and program_id = '1140000005' and subject_selmas_id = '1140000301'"),
         {"4|1|6.5", "3|1|3", "2|1|1.5", "2|0|3", "2|1|3"},
         "select subject_n, subject_m, least_credit from velm_dbase..rule_subject_selmas"},
        {sent(set_member_of_year_statement(QStringLiteral("1140000301"), 114, QStringLiteral("1140000105")),
         "select * from velm_dbase..rule_subject_seldet where subject_selmas_id = '1140000301' and rule_year = "
         "114 and subject_sysno = '1140000105'"),
         {"1140000301|114|1140000105"}},
        {sent(set_member_statement(QStringLiteral("1140000301"),
              QStringLiteral("1140000105")) + u'\n' + set_member_delete_statement(QStringLiteral("1140000301"),
              QStringLiteral("1140000105")),
         "select * from velm_dbase..rule_subject_seldet where subject_selmas_id = '1140000301' and subject_sysno "
         "= '1140000105'\ndelete from velm_dbase..rule_subject_seldet where subject_selmas_id = '1140000301' and "
         "subject_sysno = '1140000105'"),
         {"1140000104", "1140000105", "1140000106", "1140000107", "1140000124", "1140000125", "1140000126", "1140000128",
          "1140000129", "1140000136", "1140000139"},
         "select subject_sysno from velm_dbase..rule_subject_seldet order by subject_sysno"},
        // Deleting a rule with its subjects in one transaction: the rule must be there as shown, then every
        // subject row of the rule goes; a rule of another program undoes it all.
        {sent(subject_set_delete_batch(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
              QStringLiteral("1140000005"), QStringLiteral("1140000301")),
         "BEGIN TRANSACTION delete from velm_dbase..rule_subject_selmas where rule_year = 114 and dep_id = "
         "'MA__' and depyr_code = '2100114B0001' and program_id = '1140000005' and subject_selmas_id = "
         "'1140000301' IF (@@ERROR<>0) OR (@@ROWCOUNT<>1) BEGIN ROLLBACK TRANSACTION RETURN END delete from "
         "velm_dbase..rule_subject_seldet where subject_selmas_id = '1140000301' and rule_year = 114 IF "
         "(@@ERROR<>0) BEGIN ROLLBACK TRANSACTION RETURN END COMMIT TRANSACTION"),
         {"4|9"},
         "select (select count(*) from velm_dbase..rule_subject_selmas), (select count(*) from velm_dbase..rule_subject_seldet)"},
        {sent(subject_set_delete_batch(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
              QStringLiteral("1140000003"), QStringLiteral("1140000301")),
         "BEGIN TRANSACTION delete from velm_dbase..rule_subject_selmas where rule_year = 114 and dep_id = "
         "'MA__' and depyr_code = '2100114B0001' and program_id = '1140000003' and subject_selmas_id = "
         "'1140000301' IF (@@ERROR<>0) OR (@@ROWCOUNT<>1) BEGIN ROLLBACK TRANSACTION RETURN END delete from "
         "velm_dbase..rule_subject_seldet where subject_selmas_id = '1140000301' and rule_year = 114 IF "
         "(@@ERROR<>0) BEGIN ROLLBACK TRANSACTION RETURN END COMMIT TRANSACTION"),
         {"5|12"},
         "select (select count(*) from velm_dbase..rule_subject_selmas), (select count(*) from velm_dbase..rule_subject_seldet)"},
    };
}

} // namespace
