// The statements of the program pages: the program editor and the yearly
// rule definition.
#include "tests/server/client_statements_fixture.h"
#include "statements/program_statements.h"

namespace {

using client_statements::ClientStatements;
using client_statements::expand;
using client_statements::sent;

// Each entry hands a builder's output to sent together with the exact text expected, then lists
// the rows expected. Where a fourth string follows, it is a select whose rows are the ones listed,
// which is how the inserts, updates and deletes are checked. A UnitOfYear carries the year, dep_id
// and depyr_code, and all three reappear in the where clause: the year as a bare number, the two
// codes quoted.
CLIENT_STATEMENT_TABLE(ProgramEditor)
{
    // The grid and single-program queries read the union of rule_program_basic and
    // rule_college_use, with class_id taking the place of dep_id. They differ only by the extra
    // program_id filter, the nolock on sub_class, and taking program_id from b rather than a. Max
    // over no rows gives NULL, so newest_program_statement and largest_program_seq_statement both
    // answer "NULL" for the empty unit 2100114B0003, even with isnull inside the max. The PH__
    // unit answers 10, and the insert below is given 20. Text values have single quotes doubled
    // and an ASCII colon turned full-width, so 'eng:memo' becomes 'eng：memo', and empty fields
    // become ''.
    return {
        // The program grid of a class: its own program, then the college's basic program it uses.
        {sent(program_grid_statement(UnitOfYear{114, QStringLiteral("PH__"), QStringLiteral("2200114B0001")}),
         "select a.rule_year, a.depyr_code, b.program_seq, a.program_id, b.program_type_id, b.program_name, "
         "b.program_engname, a.program_credit, b.program_must_sele, b.program_memo, b.program_engmemo, "
         "b.program_note, b.program_dep_id, b.unit_level, g.program_n, g.program_m from (select rule_year, "
         "program_id, dep_id, depyr_code, program_credit from velm_dbase..rule_program_basic union select "
         "rule_year, program_id, class_id, depyr_code, program_credit from velm_dbase..rule_college_use) a left "
         "outer join velm_dbase..rule_program_basic b (nolock) on a.rule_year = b.rule_year and a.program_id = "
         "b.program_id left join velm_dbase..sub_class d (nolock) on a.dep_id = d.class_id left join (select "
         "e.rule_year, e.dep_id, e.depyr_code, e.program_n, e.program_m, f.program_id from "
         "velm_dbase..rule_program_selmas e (nolock) left outer join velm_dbase..rule_program_seldet f (nolock) "
         "on e.rule_year = f.rule_year and e.program_selmas_id = f.program_selmas_id) g on a.rule_year = "
         "g.rule_year and a.dep_id = g.dep_id and a.depyr_code = g.depyr_code and a.program_id = g.program_id "
         "where a.rule_year = 114 and a.dep_id = 'PH__' and a.depyr_code = '2200114B0001' order by d.college, "
         "d.dep_level, a.dep_id, a.depyr_code, b.program_seq"),
         {"114|2200114B0001|10|1140000013|2|物理核心學程|Physics Core Program|20|必",
          "114|2200114B0001|10|1140000001|1|基礎科學學程|Basic Science Program|24|必"}},
        // Showing one program of the unit program set.
        {sent(program_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
              QStringLiteral("1140000005")),
         "select a.rule_year, a.depyr_code, b.program_seq, b.program_id, b.program_type_id, b.program_name, "
         "b.program_engname, a.program_credit, b.program_must_sele, b.program_memo, b.program_engmemo, "
         "b.program_note, b.program_dep_id, b.unit_level, g.program_n, g.program_m from (select rule_year, "
         "program_id, dep_id, depyr_code, program_credit from velm_dbase..rule_program_basic union select "
         "rule_year, program_id, class_id, depyr_code, program_credit from velm_dbase..rule_college_use) a left "
         "outer join velm_dbase..rule_program_basic b (nolock) on a.rule_year = b.rule_year and a.program_id = "
         "b.program_id left join velm_dbase..sub_class d on a.dep_id = d.class_id left join (select e.rule_year, "
         "e.dep_id, e.depyr_code, e.program_n, e.program_m, f.program_id from velm_dbase..rule_program_selmas e "
         "(nolock) left outer join velm_dbase..rule_program_seldet f (nolock) on e.rule_year = f.rule_year and "
         "e.program_selmas_id = f.program_selmas_id) g on a.rule_year = g.rule_year and a.dep_id = g.dep_id and "
         "a.depyr_code = g.depyr_code and a.program_id = g.program_id where a.rule_year = 114 and a.dep_id = "
         "'MA__' and a.depyr_code = '2100114B0001' and a.program_id = '1140000005' order by d.college, "
         "d.dep_level, a.dep_id, a.depyr_code, b.program_seq"),
         {"114|2100114B0001|30|1140000005|3|統計學程|Statistics Program|12|選|Students' projects: two|"
          "Two projects are required.|三選二之一||系|3|2"}},
        {sent(newest_program_statement(UnitOfYear{114, QStringLiteral("PH__"), QStringLiteral("2200114B0001")}),
         "select max(program_id) as str_program_id from velm_dbase..rule_program_basic where rule_year = 114 and "
         "dep_id = 'PH__' and depyr_code = '2200114B0001'"),
         {"1140000013"}},
        {sent(newest_program_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0003")}),
         "select max(program_id) as str_program_id from velm_dbase..rule_program_basic where rule_year = 114 and "
         "dep_id = 'MA__' and depyr_code = '2100114B0003'"),
         {"NULL"}},
        // The dependency checks of a delete, and the prerequisites it drops.
        {sent(program_dependants_statement(ProgramDependants::subjects, QStringLiteral("1140000005")),
         "select * from velm_dbase..rule_program_relation where program_id = '1140000005' order by program_id"),
         {"12|114|MA__|2100114B0001|1140000005|1140000105", "13|114|MA__|2100114B0001|1140000005|1140000106",
          "14|114|MA__|2100114B0001|1140000005|1140000107"}},
        {sent(program_dependants_statement(ProgramDependants::program_rules, QStringLiteral("1140000005")),
         "select * from velm_dbase..rule_program_seldet where program_id = '1140000005' order by program_id"), {"114|1140000201|1140000005"}},
        {sent(program_dependants_statement(ProgramDependants::prerequisites, QStringLiteral("1140000005")),
         "select * from velm_dbase..rule_subject_previous where program_id = '1140000005' order by program_id"), {"2|114|MA__|2100114B0001|1140000005"}},
        {sent(drop_program_prerequisites_statement(QStringLiteral("1140000005")),
         "delete from velm_dbase..rule_subject_previous where program_id = '1140000005'"),
         {"1140000003", "1140000001", "1140000013", "1140000013", "1140000013", "1140000012"},
         "select program_id from velm_dbase..rule_subject_previous order by ident"},
        // The order value of a new program: 10 in a unit without programs.
        {sent(largest_program_seq_statement(UnitOfYear{114, QStringLiteral("PH__"), QStringLiteral("2200114B0001")}),
         "select max(isnull(program_seq,0)) as str_m from velm_dbase..rule_program_basic where rule_year = 114 "
         "and dep_id = 'PH__' and depyr_code = '2200114B0001'"),
         {"10"}},
        {sent(largest_program_seq_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0003")}),
         "select max(isnull(program_seq,0)) as str_m from velm_dbase..rule_program_basic where rule_year = 114 "
         "and dep_id = 'MA__' and depyr_code = '2100114B0003'"),
         {"NULL"}},
        // Adding: the key batch; the program is its own first lineage.
        {sent(program_insert_batch(UnitOfYear{114, QStringLiteral("PH__"), QStringLiteral("2200114B0001")},
              QStringLiteral("系"), ProgramFields{3, QStringLiteral("選"), 2.5, QStringLiteral("新學程"),
              QStringLiteral("New：Program"), {}, QStringLiteral("Students' memo: a"),
              QStringLiteral("eng:memo"), {}}, 20),
         "{key:710,4}insert into velm_dbase..rule_program_basic (program_id, rule_year, dep_id, depyr_code, "
         "program_type_id, program_must_sele, program_credit, program_name, program_engname, program_memo, "
         "program_engmemo, program_note, unit_level, program_dep_id, program_seq, create_date, update_date, "
         "program_dna) values (@pkey, 114, 'PH__', '2200114B0001', 3, '選', 2.5, '新學程', 'New：Program', "
         "'Students'' memo: a', 'eng：memo', '', '系', '', 20, getdate(), getdate(), @pkey)"),
         {"1140001000|1140001000|114|3|選|2.5|新學程|New：Program|Students' memo: a|eng：memo||系||20|1"},
         "select program_id, program_dna, rule_year, program_type_id, program_must_sele, program_credit, program_name, "
         "program_engname, program_memo, program_engmemo, program_note, unit_level, program_dep_id, program_seq, "
         "case when create_date = update_date and create_date is not null then 1 else 0 end "
         "from velm_dbase..rule_program_basic where dep_id = 'PH__' and program_seq = 20"},
        // Updating: only the unit's own row.
        {sent(program_update_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
              QStringLiteral("1140000003"), ProgramFields{2, QStringLiteral("必"), 26, QStringLiteral("數學核心學程"),
              QStringLiteral("Core：Mathematics"), {}, QStringLiteral("m"), QStringLiteral("e"),
              QStringLiteral("MA__/")}),
         "update velm_dbase..rule_program_basic with (rowlock) set program_type_id = 2, program_must_sele = '必', "
         "program_credit = 26, program_name = '數學核心學程', program_engname = 'Core：Mathematics', program_note = '', "
         "program_memo = 'm', program_engmemo = 'e', program_dep_id = 'MA__/', update_date = getdate() where "
         "program_id = '1140000003' and rule_year = 114 and dep_id = 'MA__' and depyr_code = '2100114B0001'"),
         {"26|Core：Mathematics|MA__/|1130000103|10|2025-02-17 09:00:00.000"},
         "select program_credit, program_engname, program_dep_id, program_dna, program_seq, create_date "
         "from velm_dbase..rule_program_basic where program_id = 1140000003"},
        {sent(program_order_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
              QStringLiteral("1140000004"), 10),
         "update velm_dbase..rule_program_basic with (rowlock) set program_seq = 10 where program_id = "
         "'1140000004' and rule_year = 114 and dep_id = 'MA__' and depyr_code = '2100114B0001'"),
         {"10"},
         "select program_seq from velm_dbase..rule_program_basic where program_id = 1140000004"},
        {sent(program_delete_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
              QStringLiteral("1140000004")),
         "delete from velm_dbase..rule_program_basic where program_id = '1140000004' and rule_year = 114 and "
         "dep_id = 'MA__' and depyr_code = '2100114B0001'"),
         {"0|15"},
         "select (select count(*) from velm_dbase..rule_program_basic where program_id = 1140000004), "
         "(select count(*) from velm_dbase..rule_program_basic)"},
        // The applicable departments: a class found by its short name.
        {"select class_id, short_name from velm_dbase..sub_class where short_name = '物理系'", {"PH__|物理系"}},
    };
}

// The rule definition of a unit is one rule_basic_definition row keyed by year, dep_id and
// depyr_code. For MA__ the gc and ep credit columns come back NULL, and each memo holds line
// breaks inside a single field. The raw select for PH__ expects no rows, so that unit has no
// definition yet. The insert entry below gives it one, with zero credits, 128 graduate credits and
// empty memos.
CLIENT_STATEMENT_TABLE(RuleDefinition)
{
    // RuleDefinitionValues is written in the order bs_general_credit, graduate_credit,
    // bs_must_credit, memo, English memo. So {28, 130, 60.5, "一：二", "It's"} gives
    // bs_general_credit = 28, graduate_credit = 130 and bs_must_credit = 60.5, with the apostrophe
    // doubled to 'It''s'. The update's check converts both memos to varchar(8000) and expects the
    // English memo read back as It's. The update sets only update_date, while the insert sets both
    // dates with getdate(). The insert's check lists every year-114 definition by dep_id, so the
    // new PH__ row shows 0 and 128 beside MA__.
    return {
        {sent(rule_definition_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}),
         "select rule_year, dep_id, bs_must_credit, bs_general_credit, gc_must_credit, gc_sport_credit, "
         "ep_must_credit, ep_sele_credit, graduate_credit, rule_memo, rule_engmemo, create_date, update_date "
         "from velm_dbase..rule_basic_definition where rule_year = 114 and dep_id = 'MA__' and depyr_code = "
         "'2100114B0001'"),
         {"114|MA__|60|28|NULL|NULL|NULL|NULL|128|一、本系學生須修畢基礎科學學程。\n二、專業選修學程三選二。\n三、畢業學分數：128學分。|"
          "1. Students must complete the Basic Science Program.\n2. Two of the three elective programs.\n"
          "3. The department's minimum: 128 credits.|2025-02-17 09:00:00.000|2025-02-17 09:00:00.000"}},
        {"select rule_year from velm_dbase..rule_basic_definition where rule_year = 114 and dep_id = 'PH__' "
         "and depyr_code = '2200114B0001'",
         {}},
        {sent(rule_definition_update_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
              RuleDefinitionValues{28, 130, 60.5, QStringLiteral("一：二"), QStringLiteral("It's")}),
         "update velm_dbase..rule_basic_definition with (rowlock) set bs_general_credit = 28, graduate_credit = "
         "130, bs_must_credit = 60.5, rule_memo = '一：二', rule_engmemo = 'It''s', update_date = getdate() where "
         "rule_year = 114 and dep_id = 'MA__' and depyr_code = '2100114B0001'"),
         {"130|60.5|一：二|It's"},
         "select graduate_credit, bs_must_credit, convert(varchar(8000), rule_memo), convert(varchar(8000), rule_engmemo) "
         "from velm_dbase..rule_basic_definition"},
        {sent(rule_definition_insert_statement(UnitOfYear{114, QStringLiteral("PH__"), QStringLiteral("2200114B0001")},
              RuleDefinitionValues{0, 128, 0, {}, {}}),
         "insert into velm_dbase..rule_basic_definition (rule_year, dep_id, depyr_code, bs_general_credit, "
         "graduate_credit, bs_must_credit, rule_memo, rule_engmemo, create_date, update_date) values (114, "
         "'PH__', '2200114B0001', 0, 128, 0, '', '', getdate(), getdate())"),
         {"MA__|60|128", "PH__|0|128"},
         "select dep_id, bs_must_credit, graduate_credit from velm_dbase..rule_basic_definition "
         "where rule_year = 114 order by dep_id"},
    };
}

} // namespace
