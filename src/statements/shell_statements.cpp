/*
 * Builds the statements used at log-in and when a unit is chosen: a configuration row, an
 * account's staff row, its roles, the unit tree of a rule year, the classes of a college, the
 * college–department–class chain of a class, the unit's program rule and the program types. Texts
 * that stand for numbers, such as the rule year and the user ident for roles, are converted before
 * any text is built. Other values are quoted through sql_text.
 */
#include "statements/shell_statements.h"
#include "statements/sql_literal.h"
#include "text/number_text.h"

namespace {

// Units of these codes never stand in the tree.
const QStringList excluded_dep_codes = {
    QStringLiteral("GC__"), QStringLiteral("EP__"), QStringLiteral("ETH_"), QStringLiteral("TH__"),
    QStringLiteral("TC__"), QStringLiteral("LB__"), QStringLiteral("CBTH"), QStringLiteral("LC__"),
    QStringLiteral("CLC_"), QStringLiteral("PEC_"), QStringLiteral("PSTH"),
};

// Quotes each text and joins the results with bare commas for an in (...) list, so {"A","B"}
// becomes 'A','B'.
QString sql_text_list(const QStringList &texts)
{
    QStringList literals;
    for (const QString &text : texts)
        literals << sql_text(text);
    return literals.join(QLatin1Char(','));
}

} // namespace

QString config_item_statement(const QString &item_name)
{
    return QStringLiteral("select * from VELM_DBASE..SUBJSELE_CONFIG where ITEM_NAME=") + sql_text(item_name);
}

QString person_statement(const QString &account)
{
    return QStringLiteral("select ident,account,u_id,p_status,p_cname from velmcc_db..user_data where u_id=")
        + sql_text(account);
}

QString roles_statement(const QString &user_ident)
{
    // The stored procedure gets 0 as its first argument and the ident, converted to a whole number
    // and written unquoted.
    return QStringLiteral("exec VELMCC_DB..velm_role_query 0,") + sql_int(str_to_int(user_ident));
}

QString unit_tree_statement(const QString &rule_year, bool office_user, const QString &user_ident)
{
    // d2 is the parent of d1, so the inner join drops nodes that have no parent row. The type
    // filters apply to both the node and its parent, and the excluded codes are removed. The left
    // join to the type table only supplies d_order for sorting, so a node whose d_type has no row
    // still appears, with a null d_order.
    QString sql = QStringLiteral(
                      "select d1.depyr_id as depyr_id1,d1.dep_name as dep_name1,d1.d_type,d1.dep_level,d1.aa_flag,"
                      "d1.s1_class,d1.dorder,d1.parent,d.d_order,d1.depyr_code,d1.dep_code,d1.location "
                      "from ACADEMIC..tbZT_DEPYEAR d1 "
                      "inner join ACADEMIC..tbZT_DEPYEAR d2 on d1.parent=d2.depyr_id "
                      "left outer join academic..tbZT_DEPYEAR_DTYPE d on d1.d_type=d.d_type "
                      "where d1.year=")
                  + sql_rule_year(rule_year)
                  + QStringLiteral(" and d1.d_type in ('X','Y','C','D','B','G') and d2.d_type not in ('M','P')"
                                   " and d1.DEP_CODE not in (")
                  + sql_text_list(excluded_dep_codes) + QStringLiteral(")");
    // For a user who is not of the office, a subquery limits the codes to those assigned to this
    // user ident under the role with the fixed quoted name, with ver_ident 0 and the same year.
    if (!office_user) {
        sql += QStringLiteral(" and d1.DEPYR_CODE in (select pmd.DEPYR_CODE from velmcc_db..prog_role pr with (nolock)"
                              " inner join velmcc_db..prog_role_member prm with (nolock) on prm.role_ident=pr.ident"
                              " inner join velmcc_db..prog_member_depyr pmd with (nolock) on pmd.member_ident=prm.ident"
                              " where pr.ver_ident=0 and pr.role_name=")
               + sql_text(QStringLiteral("課務系統使用人員")) + QStringLiteral(" and prm.user_ident=")
               + sql_text(user_ident) + QStringLiteral(" and pmd.year=") + sql_rule_year(rule_year)
               + QStringLiteral(")");
    }
    // Sorting by level and then by parent keeps the nodes of one level together and grouped under
    // their parent, ordered by type order and then by the node's own dorder.
    return sql + QStringLiteral(" order by d1.dep_level,d1.parent,d.d_order,d1.dorder");
}

QString colleges_classes_statement(const QString &college)
{
    // The college text is wrapped in % before quoting, so "X" becomes '%X%'. Only quotes are
    // escaped, so a % or _ in the text still acts as a LIKE wildcard, and an empty text matches
    // every non-null college.
    return QStringLiteral("select * from velm_dbase..sub_class where college like ")
        + sql_text(QLatin1Char('%') + college + QLatin1Char('%')) + QStringLiteral(" order by dep_level,class_id");
}

QString unit_chain_statement(const QString &rule_year, const QString &depyr_code)
{
    // The class c climbs two parent links to its department b and college a; because the joins are
    // inner, a class that lacks either ancestor returns no row.
    return QStringLiteral(
               "select a.DEPYR_CODE as college_code,a.dep_name as college_name,a.D_TYPE as college_d_type,"
               "a.dep_level as college_level,b.DEPYR_CODE as department_code,b.dep_name as department_name,"
               "b.D_TYPE as department_d_type,b.dep_level as department_level,c.DEPYR_CODE as class_code,"
               "c.dep_name as class_name,c.D_TYPE as class_d_type,c.dep_level as class_dep_level,"
               "c.location as class_location "
               "from ACADEMIC..tbZT_DEPYEAR c "
               "inner join ACADEMIC..tbZT_DEPYEAR b on c.parent=b.DEPYR_ID "
               "inner join ACADEMIC..tbZT_DEPYEAR a on b.parent=a.DEPYR_ID "
               "where c.YEAR=")
        + sql_rule_year(rule_year) + QStringLiteral(" and c.DEPYR_CODE=") + sql_text(depyr_code);
}

QString unit_program_rule_statement(const QString &rule_year, const QString &dep_id, const QString &depyr_code)
{
    // The rule year is written unquoted after conversion, and both unit codes are quoted; no order
    // is given, so the caller reads rows in whatever order the server returns them.
    return QStringLiteral("select * from velm_dbase..rule_program_selmas where rule_year=") + sql_rule_year(rule_year)
        + QStringLiteral(" and dep_id=") + sql_text(dep_id) + QStringLiteral(" and depyr_code=") + sql_text(depyr_code);
}

QString program_types_statement(const QStringList &type_ids)
{
    // Reads the requested types in program_type_id order.
    return QStringLiteral("select * from velm_dbase..rule_program_type where program_type_id in (")
        + sql_text_list(type_ids) + QStringLiteral(") order by program_type_id");
}
