/*
 * Each look-up opens one statement on a scratch data set of the data module, walks its rows and
 * builds a text or a small struct. Most join names with "/" and drop the final one; get_dep_names
 * keeps it. Subject look-ups use q_tmp1, while the program type, department and degree look-ups
 * use q_tmp. The item builders and splitters above the namespace make and read the
 * "program=number:name" and "[college]:name" texts that lists hold.
 */
#include "workspace/common/lookups.h"
#include "statements/lookup_statements.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "text/text_trim.h"

namespace {

// The pieces each followed by "/", without the very last "/".
QString joined_without_last_slash(QString text)
{
    // Every look-up appends "/" after each piece, so a non-empty text always ends in one; chopping
    // an empty text leaves it empty.
    text.chop(1);
    return text;
}

} // namespace

QString pre_subject_item(const QString &program_name, const QString &pre_subject_sysno,
                         const QString &pre_subject_name)
{
    // ("Core", "S12", "Calc") gives "Core=S12:Calc"; an empty program name gives "=S12:Calc".
    return program_name + u'=' + pre_subject_sysno + u':' + pre_subject_name;
}

namespace {

// The ":" that ends the number of a prerequisite item; -1 when there is none.
qsizetype pre_subject_item_colon(const QString &item)
{
    // The colon is searched only after the first "=", so a colon written before it is not taken as
    // the end of the number.
    const qsizetype equals = item.indexOf(u'=');
    return equals < 0 ? -1 : item.indexOf(u':', equals + 1);
}

} // namespace

QString pre_subject_item_sysno(const QString &item)
{
    const qsizetype equals = item.indexOf(u'=');
    if (equals < 0)
        return {};
    const qsizetype colon = pre_subject_item_colon(item);
    // For "Core=S12:Calc", equals is 4 and colon is 8, so mid(5, 3) gives "S12"; with no colon,
    // length -1 takes the rest of the text.
    return item.mid(equals + 1, colon < 0 ? -1 : colon - equals - 1);
}

QString pre_subject_item_name(const QString &item)
{
    const qsizetype colon = pre_subject_item_colon(item);
    // For "Core=S12:Calc" this gives "Calc"; with no "=" or no later colon it gives an empty text.
    return colon < 0 ? QString() : item.mid(colon + 1);
}

QString dep_list_item(const QString &college, const QString &short_name)
{
    // ("Eng", "CS") gives "[Eng]:CS".
    return u'[' + college + QStringLiteral("]:") + short_name;
}

namespace lookups {

PreSubjects get_pre_subjects(TDM &dm, const QString &rule_year, const QString &dep_id, const QString &depyr_code,
                             const QString &program_id, const QString &subject_sysno)
{
    ClientDataSet &query = dm.q_tmp1;
    open_query(query, pre_subjects_statement(rule_year, dep_id, depyr_code, program_id, subject_sysno));

    PreSubjects found;
    QString prerequisites;
    QString backgrounds;
    for (query.First(); !query.Eof(); query.Next()) {
        const QString name = field_text(query, "pre_subject_name");
        const QString item = pre_subject_item(field_text(query, "program_name"),
                                              field_text(query, "pre_subject_sysno"),
                                              name);
        // Only "*" marks a prerequisite; any other pre_type, empty included, counts as background.
        if (field_text(query, "pre_type") == u"*") {
            found.prerequisites << item;
            prerequisites += u'*' + name + u'/';
        } else {
            found.backgrounds << item;
            backgrounds += u'#' + name + u'/';
        }
    }
    // Prerequisite names always come before background names, whatever the row order; "*A/" and
    // "#B/" give "*A/#B".
    found.names = joined_without_last_slash(prerequisites + backgrounds);
    return found;
}

QString get_subject_use(TDM &dm, const QString &rule_year, const QString &college_id,
                        const QString &college_depyr_code, const QString &program_id, const QString &subject_sysno)
{
    ClientDataSet &query = dm.q_tmp1;
    open_query(query, subject_use_statement(rule_year, college_id, college_depyr_code, program_id, subject_sysno));

    QString uses;
    // Each class is its short name directly followed by its department name, with no separator
    // between the two.
    for (query.First(); !query.Eof(); query.Next())
        uses += field_text(query, "short_name")
            + field_text(query, "dep_name") + u'/';
    return joined_without_last_slash(uses);
}

QString get_subject_groups(TDM &dm, const QString &rule_year, const QString &dep_id, const QString &depyr_code,
                           const QString &program_id, const QString &subject_sysno)
{
    ClientDataSet &query = dm.q_tmp1;
    open_query(query, subject_groups_statement(rule_year, dep_id, depyr_code, program_id, subject_sysno));

    QString groups;
    for (query.First(); !query.Eof(); query.Next())
        groups += field_text(query, "subject_group_name") + u'/';
    return joined_without_last_slash(groups);
}

QString get_program_type_name(TDM &dm, const QString &program_type_id)
{
    ClientDataSet &query = dm.q_tmp;
    open_query(query, program_type_statement(program_type_id));
    return field_text(query, "program_type_name"); // "" when no row
}

Departments get_dep_names(TDM &dm, QString dep_ids)
{
    ClientDataSet &query = dm.q_tmp;
    Departments found;
    // Only ids closed by "/" count; a text after the last "/" is ignored.
    for (qsizetype slash = dep_ids.indexOf(u'/'); slash >= 0; slash = dep_ids.indexOf(u'/')) {
        const QString class_id = dep_ids.left(slash);
        dep_ids.remove(0, slash + 1);
        if (class_id.isEmpty())
            continue;
        // One query per id; an id that matches no class adds nothing to items or names.
        open_query(query, sub_class_statement(class_id));
        if (query.RecordCount() == 0)
            continue;
        const QString short_name = field_text(query, "short_name");
        found.items << Department{field_text(query, "class_id"), field_text(query, "college"), short_name};
        // names keeps the trailing slash; two found classes give "CS/EE/".
        found.names += short_name + u'/';
    }
    return found;
}

std::optional<QString> get_degree_name(TDM &dm, const QString &rule_year, const QString &depyr_code)
{
    // An empty code returns without running any query.
    if (depyr_code.isEmpty())
        return std::nullopt;
    ClientDataSet &query = dm.q_tmp;
    open_query(query, degree_statement(rule_year, depyr_code));
    if (query.RecordCount() == 0)
        return std::nullopt;
    // Department and degree names are joined with no space, and then blanks are trimmed from both
    // ends of the result.
    return AllTrim(field_text(query, "department_name") + field_text(query, "degree_name"));
}

} // namespace lookups
