// The statements of the program detail report and the program overview
// report with its print table.
#include "tests/server/client_statements_fixture.h"
#include "statements/print_statements.h"

namespace {

using client_statements::ClientStatements;
using client_statements::expand;
using client_statements::sent;

// Checks the report statements. The detail query takes its rows a from the union of the basic
// programs and the use rows, so a class sees both its own programs and the ones it uses. It then
// left joins the program, its subjects, the subject rule h and the required use k. A k row with 必
// turns the subject's own must_sele into 必. Notes get the English text after two CR LF pairs and
// subject names after one, so the rows read back carry \r\n inside the fields. The where on
// c.program_id drops programs that have no subject rows.
CLIENT_STATEMENT_TABLE(Reports)
{
    // In the second query the credit 20 comes from the MA__ use row, and h is NULL because no
    // subject rule matches. overview_credit_range_statement gives min 20 and max 24 over the use
    // rows. The raw variant matches on the last seven digits of the id as an int, so 1140000001
    // gives 1 and the same result. For '3000114B0001', which has no use rows, both are NULL. The
    // electives list orders program_selmas_id desc, and SQL Server sorts NULL lowest. So
    // 1140000005, once its seldet row is deleted, comes last. print_lines_batch checks @@ERROR
    // after the delete and reads back after COMMIT.
    return {
        // The detail data of a program with a subject rule, notes and names on two lines.
        {"select a.rule_year, a.program_id, a.dep_id, a.depyr_code, e.short_name, a.program_credit, b.general_id, "
         "b.program_type_id, b.program_name, b.program_engname, b.program_must_sele, b.program_seq, b.program_note, "
         "b.unit_level, b.program_memo + char(13) + char(10) + char(13) + char(10) + b.program_engmemo as program_memo, "
         "c.ident as rel_ident, c.subject_sysno, c.subject_level, c.subject_seme, c.subject_seq, c.subject_note, "
         "case when k.must_sele = '必' then '必' else c.subject_must_sele end as subject_must_sele, d.subject_id, "
         "d.subject_credit, d.subject_name + char(13) + char(10) + d.subject_engname as subject_name, d.dep_id as subj_dep, "
         "d.ident as subj_ident, h.subject_selmas_id, h.subject_n, h.subject_m, h.least_credit, h.seq "
         "from (select rule_year, program_id, dep_id, depyr_code, program_credit from velm_dbase..rule_program_basic "
         "union select rule_year, program_id, class_id as dep_id, depyr_code, program_credit "
         "from velm_dbase..rule_college_use) a "
         "left join velm_dbase..rule_program_basic b (nolock) on a.rule_year = b.rule_year and a.program_id = b.program_id "
         "left join velm_dbase..rule_program_relation c (nolock) on a.rule_year = c.rule_year and a.dep_id = c.dep_id "
         "and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
         "left join velm_dbase..rule_subject d (nolock) on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
         "left join velm_dbase..sub_class e (nolock) on a.dep_id = e.class_id "
         "left join {rules} on a.rule_year = h.rule_year and a.dep_id = h.dep_id and a.depyr_code = h.depyr_code "
         "and a.program_id = h.program_id and c.subject_sysno = h.subject_sysno "
         "left join velm_dbase..rule_program_subject_use k on a.rule_year = k.rule_year and a.depyr_code = k.use_depyr_code "
         "and a.program_id = k.program_id and d.subject_sysno = k.subject_sysno "
         "where a.rule_year = 114 and a.dep_id = 'MA__' and a.depyr_code = '2100114B0001' and c.program_id = '1140000005' "
         "order by e.college, e.dep_level, h.seq, h.subject_selmas_id, c.subject_seq, c.subject_must_sele",
         {"114|1140000005|MA__|2100114B0001|數學系|12|NULL|3|統計學程|Statistics Program|選|30|三選二之一|系|"
          "Students' projects: two\r\n\r\nTwo projects are required.|12|1140000105|三|上|10||選|MA2002|3|機率論\r\nProbability|"
          "MA__|5|1140000301|3|2|5.5|1",
          "114|1140000005|MA__|2100114B0001|數學系|12|NULL|3|統計學程|Statistics Program|選|30|三選二之一|系|"
          "Students' projects: two\r\n\r\nTwo projects are required.|13|1140000106|三|下|20|可抵免|選||3|"
          "數理統計\r\nMathematical Statistics|MA__|6|1140000301|3|2|5.5|1",
          "114|1140000005|MA__|2100114B0001|數學系|12|NULL|3|統計學程|Statistics Program|選|30|三選二之一|系|"
          "Students' projects: two\r\n\r\nTwo projects are required.|14|1140000107|四|上|30||選|MA@001|2.5|"
          "迴歸分析\r\nRegression Analysis|MA__|7|1140000301|3|2|5.5|1"}},
        // The same for a class that uses the college's program: its own credits, the required use.
        {"select a.program_credit, c.subject_sysno, case when k.must_sele = '必' then '必' else c.subject_must_sele end, "
         "h.subject_selmas_id from {units} "
         "left join velm_dbase..rule_program_relation c (nolock) on a.rule_year = c.rule_year and a.dep_id = c.dep_id "
         "and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
         "left join velm_dbase..rule_subject d (nolock) on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
         "left join velm_dbase..sub_class e (nolock) on a.dep_id = e.class_id "
         "left join {rules} on a.rule_year = h.rule_year and a.dep_id = h.dep_id and a.depyr_code = h.depyr_code "
         "and a.program_id = h.program_id and c.subject_sysno = h.subject_sysno "
         "left join velm_dbase..rule_program_subject_use k on a.rule_year = k.rule_year and a.depyr_code = k.use_depyr_code "
         "and a.program_id = k.program_id and d.subject_sysno = k.subject_sysno "
         "where a.rule_year = 114 and a.dep_id = 'MA__' and a.depyr_code = '2100114B0001' and c.program_id = '1140000001' "
         "order by e.college, e.dep_level, h.seq, h.subject_selmas_id, c.subject_seq, c.subject_must_sele",
         {"20|1140000101|必|NULL", "20|1140000102|必|NULL", "20|1140000103|必|NULL"}},
        // The credit range of the uses of a program, by its id, and by the last seven digits of the id as a number.
        {sent(overview_credit_range_statement(QStringLiteral("114"), QStringLiteral("2000114B0001"),
              QStringLiteral("1140000001")),
         "select min(program_credit) as min_credit, max(program_credit) as max_credit from "
         "velm_dbase..rule_college_use where rule_year = 114 and college_depyr_code = '2000114B0001' and "
         "program_id = '1140000001'"),
         {"20|24"}},
        {"select min(program_credit) as min_credit, max(program_credit) as max_credit from velm_dbase..rule_college_use "
         "where rule_year = 114 and college_depyr_code = '2000114B0001' "
         "and convert(int, right(convert(varchar(10), program_id), 7)) = 1",
         {"20|24"}},
        {sent(overview_credit_range_statement(QStringLiteral("114"), QStringLiteral("3000114B0001"),
              QStringLiteral("1140000001")),
         "select min(program_credit) as min_credit, max(program_credit) as max_credit from "
         "velm_dbase..rule_college_use where rule_year = 114 and college_depyr_code = '3000114B0001' and "
         "program_id = '1140000001'"),
         {"NULL|NULL"}},
        // The overview's lists.
        {sent(own_programs_statement(UnitOfYear{114, QStringLiteral("SE__"), QStringLiteral("2000114B0001")},
              QStringLiteral("必"), 1),
         "select * from velm_dbase..rule_program_basic where rule_year = 114 and dep_id = 'SE__' and depyr_code "
         "= '2000114B0001' and program_must_sele = '必' and program_type_id = 1 order by program_seq, program_id"),
         {"1|1140000001"}},
        {sent(own_programs_statement(UnitOfYear{114, QStringLiteral("SE__"), QStringLiteral("2000114B0001")},
              QStringLiteral("選"), 4),
         "select * from velm_dbase..rule_program_basic where rule_year = 114 and dep_id = 'SE__' and depyr_code "
         "= '2000114B0001' and program_must_sele = '選' and program_type_id = 4 order by program_seq, program_id"),
         {"2|1140000002"}},
        {sent(overview_required_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}),
         "select a.rule_year, a.dep_id, a.depyr_code, a.program_id, a.program_credit, b.program_name, "
         "b.program_must_sele, b.program_note from (select rule_year, program_id, dep_id, depyr_code, "
         "program_credit from velm_dbase..rule_program_basic union select rule_year, program_id, class_id, "
         "depyr_code, program_credit from velm_dbase..rule_college_use) a left join "
         "velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id where "
         "a.rule_year = 114 and a.dep_id = 'MA__' and a.depyr_code = '2100114B0001' and b.program_must_sele = "
         "'必' order by b.unit_level desc, b.program_seq, a.program_id"),
         {"114|MA__|2100114B0001|1140000001|20|基礎科學學程|必|院訂基礎學程", "114|MA__|2100114B0001|1140000003|30|數學核心學程|必|",
          "114|MA__|2100114B0001|1140000004|24|應用數學學程|必|"}},
        {sent(overview_electives_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}),
         "select * from velm_dbase..rule_program_basic a (nolock) left join velm_dbase..rule_program_selmas b "
         "(nolock) on a.rule_year = b.rule_year and a.dep_id = b.dep_id and a.depyr_code = b.depyr_code left "
         "join velm_dbase..rule_program_seldet c (nolock) on b.rule_year = c.rule_year and b.program_selmas_id = "
         "c.program_selmas_id and a.program_id = c.program_id where a.rule_year = 114 and a.dep_id = 'MA__' and "
         "a.depyr_code = '2100114B0001' and a.program_must_sele = '選' order by c.program_selmas_id desc, "
         "a.program_seq"),
         {"1140000006|1140000201", "1140000007|1140000201", "1140000005|NULL"},
         "delete from velm_dbase..rule_program_seldet where program_id = 1140000005\n"
         "select a.program_id, c.program_selmas_id from velm_dbase..rule_program_basic a (nolock) "
         "left join velm_dbase..rule_program_selmas b (nolock) on a.rule_year = b.rule_year and a.dep_id = b.dep_id "
         "and a.depyr_code = b.depyr_code left join velm_dbase..rule_program_seldet c (nolock) on b.rule_year = c.rule_year "
         "and b.program_selmas_id = c.program_selmas_id and a.program_id = c.program_id where a.rule_year = 114 "
         "and a.dep_id = 'MA__' and a.depyr_code = '2100114B0001' and a.program_must_sele = '選' "
         "order by c.program_selmas_id desc, a.program_seq"},
        // The print table: cleared, one line per request, read back in order.
        {"delete from velm_dbase..rule_prt_tmp where dep_id = 'MA__' and depyr_code = '2100114B0001'\n"
         "insert into velm_dbase..rule_prt_tmp (dep_id, depyr_code, prt_memo) values ('MA__', '2100114B0001', '')\n"
         "insert into velm_dbase..rule_prt_tmp (dep_id, depyr_code, prt_memo) values ('MA__', '2100114B0001', "
         "'一、本系學士班最低畢業學分數128學分')\n"
         "insert into velm_dbase..rule_prt_tmp (dep_id, depyr_code, prt_memo) values ('MA__', '2100114B0001', '　　1.It''s：x')",
         {"1|MA__|2100114B0001|", "2|MA__|2100114B0001|一、本系學士班最低畢業學分數128學分", "3|MA__|2100114B0001|　　1.It's：x"},
         "select * from velm_dbase..rule_prt_tmp where dep_id = 'MA__' and depyr_code = '2100114B0001' order by ident"},
        // The same steps as one batch: batches run one at a time, so two prints of a unit cannot interleave.
        {"BEGIN TRANSACTION\ndelete from velm_dbase..rule_prt_tmp where dep_id = 'MA__' and depyr_code = '2100114B0001'\n"
         "insert into velm_dbase..rule_prt_tmp (dep_id, depyr_code, prt_memo) values ('MA__', '2100114B0001', '')\n"
         "insert into velm_dbase..rule_prt_tmp (dep_id, depyr_code, prt_memo) values ('MA__', '2100114B0001', '二、')\n"
         "select * from velm_dbase..rule_prt_tmp where dep_id = 'MA__' and depyr_code = '2100114B0001' order by ident\n"
         "COMMIT TRANSACTION",
         {"1|MA__|2100114B0001|", "2|MA__|2100114B0001|二、"}},
        // The batch as the overview sends it: each insert checked, the closing empty line, the lines read back.
        {sent(print_lines_batch(QStringLiteral("MA__"), QStringLiteral("2100114B0001"), {QStringLiteral("It's：x")}),
         "BEGIN TRANSACTION\ndelete from velm_dbase..rule_prt_tmp where dep_id = 'MA__' and depyr_code = "
         "'2100114B0001'\nIF (@@ERROR<>0)\nBEGIN\nROLLBACK TRANSACTION\nRETURN\nEND\ninsert into "
         "velm_dbase..rule_prt_tmp (dep_id, depyr_code, prt_memo) values ('MA__', '2100114B0001', "
         "'It''s：x')\n{check}insert into velm_dbase..rule_prt_tmp (dep_id, depyr_code, prt_memo) values ('MA__', "
         "'2100114B0001', '')\n{check}COMMIT TRANSACTION\nselect * from velm_dbase..rule_prt_tmp where dep_id = "
         "'MA__' and depyr_code = '2100114B0001' order by ident"),
         {"1|MA__|2100114B0001|It's：x", "2|MA__|2100114B0001|"}},
    };
}

} // namespace
