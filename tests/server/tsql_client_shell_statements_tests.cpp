// The statements of the log-in and the choice of a unit, and what the
// client relies on of the server's answers: computed column names, the
// print date, the errors a handler meets.
#include "tests/server/client_statements_fixture.h"
#include "statements/shell_statements.h"
#include "statements/unit_statements.h"

#include <QDate>

namespace {

using client_statements::ClientStatements;
using client_statements::expand;
using client_statements::sent;

// The log-in reads two SUBJSELE_CONFIG items, the person row of account dept and that person's
// roles. The ident 3 in the person row is the value the assigned-unit tree below passes as
// user_ident, and 114 is the year the unit statements below carry.
CLIENT_STATEMENT_TABLE(LogIn)
{
    // Each sent entry hands over a builder's statement together with the text written beside it,
    // followed by the rows the server answers. The role query with 4 as its last argument answers
    // with no rows, so an empty role list is a normal answer for the log-in to take, not a
    // failure.
    return {
        {sent(config_item_statement(QStringLiteral("一般學程課規程式版本")),
         "select * from VELM_DBASE..SUBJSELE_CONFIG where ITEM_NAME='一般學程課規程式版本'"), {"一般學程課規程式版本|1.0.6.15"}},
        {sent(config_item_statement(QStringLiteral("學程課規規劃學年")),
         "select * from VELM_DBASE..SUBJSELE_CONFIG where ITEM_NAME='學程課規規劃學年'"), {"學程課規規劃學年|114"}},
        {sent(person_statement(QStringLiteral("dept")),
         "select ident,account,u_id,p_status,p_cname from velmcc_db..user_data where u_id='dept'"), {"3|dept|dept|1|張助理"}},
        {sent(roles_statement(QStringLiteral("2")),
         "exec VELMCC_DB..velm_role_query 0,2"), {"課務系統使用人員", "程式設計員"}},
        {sent(roles_statement(QStringLiteral("4")),
         "exec VELMCC_DB..velm_role_query 0,4"), {}},
    };
}

// The two tree entries differ only in the assigned-unit subquery. The office tree lists fourteen
// units of types X, Y, C, D, B and G, none under an M or P parent and none with an excluded code.
// User 3 gets only the two classes assigned for year 114. Both order by dep_level first, so group
// 114023 at level 4 follows class 114021 at level 3.
CLIENT_STATEMENT_TABLE(UnitTreeAndCurrentUnit)
{
    // The sub_class search starts its pattern with '%', which no index can seek, so that entry
    // names the table it may read whole. The chain of group class 2100114G0001 climbs to its B
    // parent and then to department 2100114D0000, so the columns aliased college hold a type D row
    // here.
    return {
        // The tree of an office user, then of a person with assigned units.
        {sent(unit_tree_statement(QStringLiteral("114"), true, {}),
         "select d1.depyr_id as depyr_id1,d1.dep_name as "
         "dep_name1,d1.d_type,d1.dep_level,d1.aa_flag,d1.s1_class,d1.dorder,d1.parent,d.d_order,d1.depyr_code,d1.dep_code,d1.location "
         "from ACADEMIC..tbZT_DEPYEAR d1 inner join ACADEMIC..tbZT_DEPYEAR d2 on d1.parent=d2.depyr_id left "
         "outer join academic..tbZT_DEPYEAR_DTYPE d on d1.d_type=d.d_type where d1.year=114 and d1.d_type in "
         "('X','Y','C','D','B','G') and d2.d_type not in ('M','P') and d1.DEP_CODE not in "
         "('GC__','EP__','ETH_','TH__','TC__','LB__','CBTH','LC__','CLC_','PEC_','PSTH') order by "
         "d1.dep_level,d1.parent,d.d_order,d1.dorder"),
         {"114010|理工學院|C", "114040|工學院|C", "114020|數學系|D", "114030|物理系|D", "114011|理工學院學士班|B",
          "114043|工程研究中心|X", "114041|工學院學士班|B", "114042|跨域學士班|B", "114021|學士班|B", "114022|碩士班|B",
          "114024|博士班|B", "114031|學士班|B", "114044|材料實驗室|Y", "114023|甲組|G"}},
        {sent(unit_tree_statement(QStringLiteral("114"), false, QStringLiteral("3")),
         "select d1.depyr_id as depyr_id1,d1.dep_name as "
         "dep_name1,d1.d_type,d1.dep_level,d1.aa_flag,d1.s1_class,d1.dorder,d1.parent,d.d_order,d1.depyr_code,d1.dep_code,d1.location "
         "from ACADEMIC..tbZT_DEPYEAR d1 inner join ACADEMIC..tbZT_DEPYEAR d2 on d1.parent=d2.depyr_id left "
         "outer join academic..tbZT_DEPYEAR_DTYPE d on d1.d_type=d.d_type where d1.year=114 and d1.d_type in "
         "('X','Y','C','D','B','G') and d2.d_type not in ('M','P') and d1.DEP_CODE not in "
         "('GC__','EP__','ETH_','TH__','TC__','LB__','CBTH','LC__','CLC_','PEC_','PSTH') and d1.DEPYR_CODE in "
         "(select pmd.DEPYR_CODE from velmcc_db..prog_role pr with (nolock) inner join "
         "velmcc_db..prog_role_member prm with (nolock) on prm.role_ident=pr.ident inner join "
         "velmcc_db..prog_member_depyr pmd with (nolock) on pmd.member_ident=prm.ident where pr.ver_ident=0 and "
         "pr.role_name='課務系統使用人員' and prm.user_ident='3' and pmd.year=114) order by "
         "d1.dep_level,d1.parent,d.d_order,d1.dorder"),
         {"114021|學士班|B|3|2|NULL|1|114020|5|2100114B0001|MA__|校本部", "114023|甲組|G|4|2|NULL|1|114022|6|2100114G0001|MA__|校本部"}},
        {sent(colleges_classes_statement(QStringLiteral("理工")),
         "select * from velm_dbase..sub_class where college like '%理工%' order by dep_level,class_id"),
         {"SE__|理工學院|理工學院|10", "MA__|數學系|理工學院|11", "PH__|物理系|理工學院|12"},
         nullptr,
         "velm_dbase..sub_class"},
        // The chain of a chosen class: college, department, class.
        {sent(unit_chain_statement(QStringLiteral("114"), QStringLiteral("2100114G0001")),
         "select a.DEPYR_CODE as college_code,a.dep_name as college_name,a.D_TYPE as college_d_type,a.dep_level "
         "as college_level,b.DEPYR_CODE as department_code,b.dep_name as department_name,b.D_TYPE as "
         "department_d_type,b.dep_level as department_level,c.DEPYR_CODE as class_code,c.dep_name as "
         "class_name,c.D_TYPE as class_d_type,c.dep_level as class_dep_level,c.location as class_location from "
         "ACADEMIC..tbZT_DEPYEAR c inner join ACADEMIC..tbZT_DEPYEAR b on c.parent=b.DEPYR_ID inner join "
         "ACADEMIC..tbZT_DEPYEAR a on b.parent=a.DEPYR_ID where c.YEAR=114 and c.DEPYR_CODE='2100114G0001'"),
         {"2100114D0000|數學系|D|2|2100114B0002|碩士班|B|3|2100114G0001|甲組|G|4|校本部"}},
        {"select a.dep_name as college_name, b.D_TYPE as department_d_type, c.dep_name as class_name "
         "from ACADEMIC..tbZT_DEPYEAR c inner join ACADEMIC..tbZT_DEPYEAR b on c.parent = b.DEPYR_ID "
         "inner join ACADEMIC..tbZT_DEPYEAR a on b.parent = a.DEPYR_ID where c.YEAR = '114' and c.DEPYR_CODE = '2000114B0001'",
         {"示範大學|C|理工學院學士班"}},
        {sent(program_types_statement({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}),
         "select * from velm_dbase..rule_program_type where program_type_id in ('1','3','4') order by "
         "program_type_id"),
         {"1|基礎學程", "3|專業選修學程", "4|跨領域學程"}},
        {sent(program_types_statement({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}),
         "select * from velm_dbase..rule_program_type where program_type_id in ('1','2','3') order by "
         "program_type_id"),
         {"1|基礎學程", "2|系核心學程", "3|專業選修學程"}},
        {sent(program_rule_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}),
         "select * from velm_dbase..rule_program_selmas where rule_year = 114 and dep_id = 'MA__' and depyr_code "
         "= '2100114B0001'"),
         {"1140000201|114|MA__|2100114B0001|3|2"}},
        {"select ITEM_VALUE from VELM_DBASE..SUBJSELE_CONFIG where ITEM_NAME = '學程課規最低畢業學分設定'", {"128"}},
    };
}

TEST_F(ClientStatements, ServerDateAndComputedColumnNames)
{
    // The print date as the server writes it: yy/mm/dd in char(10).
    const QStringList date = open(QStringLiteral("select convert(char(10),getdate(),11) as prt_date"));
    // The date query yields exactly one row; ASSERT stops the test otherwise, so the next line
    // never indexes an empty list.
    ASSERT_EQ(date.size(), 1);
    // Style 11 of convert writes yy/mm/dd, eight characters, and char(10) pads them with two
    // trailing spaces to ten. The expected text is therefore the client's own yy/MM/dd date plus
    // two spaces, and a value read without trimming keeps them.
    EXPECT_EQ(date[0], QDate::currentDate().toString(QStringLiteral("yy/MM/dd")) + QStringLiteral("  "));

    // Pairs a statement with the column names of its first result set, in order. The names come
    // from aliases such as str_m and pkey, or from the table itself for a.*, and the client reads
    // the values by them.
    struct Named {
        const char *statement;
        QStringList columns;
    };
    // The key entries go through expand before they run. select  pkey=@pkey, the name= assignment
    // form, must name its column pkey just as the alias form does. a.* must give the eleven
    // columns of rule_subject_selmas in table order, followed by program_name.
    const Named named[] = {
        {"select max(isnull(program_seq,0)) as str_m from velm_dbase..rule_program_basic", {"str_m"}},
        {"{key:710,6}select  pkey=@pkey", {"pkey"}},
        {"{key:700,0}select @pkey as pkey", {"pkey"}},
        {"select max(ident) as str_ident from velm_dbase..rule_college_use", {"str_ident"}},
        {"select min(program_credit) as min_credit, max(program_credit) as max_credit from velm_dbase..rule_college_use",
         {"min_credit", "max_credit"}},
        {"select a.*, b.program_name from velm_dbase..rule_subject_selmas a left join velm_dbase..rule_program_basic b "
         "on a.program_id = b.program_id",
         {"subject_selmas_id", "rule_year", "dep_id", "depyr_code", "program_id", "subject_n", "subject_m", "least_credit",
          "seq", "create_date", "update_date", "program_name"}},
    };
    // fresh runs before each entry, as it does before the rule memo check below, so no entry's
    // result depends on what an earlier entry changed.
    for (const Named &n : named) {
        fresh();
        // Only the result's column names are compared, exactly and in order, so a missing, extra
        // or renamed column fails. The statement is printed with the failure to name the entry.
        EXPECT_EQ(engine->run(expand(n.statement), true).columns, n.columns) << n.statement;
    }
}

// What the client relies on when a statement cannot be done.
TEST_F(ClientStatements, FailuresTheHandlersMeet)
{
    // Rule year 215 is the first whose keys do not fit an int.
    EXPECT_EQ(error("declare @pkey int, @s1 int\nexec ACADEMIC..pGetUniqueKey 710,4, 1, @pkey output\n"
                    "select @s1='215'\nselect @pkey=@s1*10000000+@pkey"),
              "Arithmetic overflow error converting expression to data type int.");
    // The failed batch used up its number.
    EXPECT_EQ(open("declare @pkey int, @s1 int\nexec ACADEMIC..pGetUniqueKey 710,4, 1, @pkey output\n"
                   "select @s1='214'\nselect @pkey=@s1*10000000+@pkey\nselect @pkey as pkey"),
              QStringList{"2140001001"});
    // A key batch that rolls back returns no key row and no error.
    EXPECT_EQ(open(expand("BEGIN TRANSACTION\n{key:700,0}"
                          "update velm_dbase..rule_subject set subject_name = subject_name where subject_sysno = @pkey\n{check}"
                          "COMMIT TRANSACTION\nselect @pkey as pkey")),
              QStringList{});
    // Credits or counts that are not numbers reach the client as the server's conversion errors.
    EXPECT_EQ(error("update velm_dbase..rule_subject_selmas set least_credit = 'abc' where subject_selmas_id = '1140000301'"),
              "Error converting data type varchar to float.");
    // subject_credit compares as a float. The server tries to turn '3學分' into a number and fails
    // the whole select instead of matching no rows.
    EXPECT_EQ(error("select * from velm_dbase..rule_subject where subject_name = '機率論' and subject_credit = '3學分'"),
              "Error converting data type varchar to float.");
    // program_id is an int, so '1140000001x' cannot convert. The message quotes the text as sent.
    EXPECT_EQ(error("select * from velm_dbase..rule_program_basic where program_id = '1140000001x'"),
              "Conversion failed when converting the varchar value '1140000001x' to data type int.");
    // A text longer than its column is refused, not cut.
    EXPECT_EQ(error(QStringLiteral("update velm_dbase..rule_program_basic set program_note = '%1' where ident = 1")
                        .arg(QString(501, QChar(0x9577)))
                        .toUtf8()
                        .constData()),
              "String or binary data would be truncated.");
    // A rule memo reads back cut to 8000 bytes of code page 950, never inside a character.
    fresh();
    // The memo is 'a' and 4001 copies of one two-byte character of code page 950, 1 + 8002 = 8003
    // bytes in all. That is more than varchar(8000) holds. The update's rows are not read.
    open(QStringLiteral("update velm_dbase..rule_basic_definition set rule_memo = 'a%1'").arg(QString(4001, QChar(0x6578))));
    // len counts characters. 'a' and 3999 characters take 7999 bytes, and the next character would
    // need bytes 8000 and 8001. The convert drops it whole rather than keep half of it, so len
    // gives 1 + 3999 = 4000.
    EXPECT_EQ(open(QStringLiteral("select len(convert(varchar(8000), rule_memo)) from velm_dbase..rule_basic_definition")),
              QStringList{"4000"});
}

} // namespace
