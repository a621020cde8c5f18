/*
 * Builds the small, repeatable store that the push-down queries run against. A fixed list of five
 * tables gives each column a domain, and each domain has a list of literal values that always
 * includes NULL. `fillFuzzStore` installs the schema and then inserts rows whose values come from
 * one Mersenne Twister seeded by the caller. The queries that `query_shape.cpp` writes draw on the
 * same tables and literals, so their joins and comparisons meet values that the rows really hold.
 */
#include "tests/fuzz/fuzz_store.h"

#include "server/schema/schema_install.h"
#include "server/tsql/tsql_engine.h"

#include <random>

namespace fuzz {

const std::vector<FuzzTable> &fuzzTables()
{
    // A function-local static is built once, on first call, so every caller shares one list that
    // lives until the program ends and may keep references into it.
    static const std::vector<FuzzTable> tables{
        {"velm_dbase..rule_program_basic",
         {{"program_id", Domain::Program}, {"rule_year", Domain::Year}, {"dep_id", Domain::Unit},
          {"depyr_code", Domain::Depyr}, {"program_type_id", Domain::Small}, {"program_credit", Domain::Credit},
          {"program_name", Domain::Name}, {"program_seq", Domain::Small}}},
        {"velm_dbase..rule_college_use",
         {{"rule_year", Domain::Year}, {"college_id", Domain::Unit}, {"college_depyr_code", Domain::Depyr},
          {"program_id", Domain::Program}, {"class_id", Domain::Unit}, {"depyr_code", Domain::Depyr},
          {"program_credit", Domain::Credit}}},
        {"velm_dbase..sub_class",
         {{"class_id", Domain::Unit}, {"short_name", Domain::Name}, {"college", Domain::Name},
          {"dep_level", Domain::Small}}},
        {"velm_dbase..rule_program_selmas",
         {{"program_selmas_id", Domain::Program}, {"rule_year", Domain::Year}, {"dep_id", Domain::Unit},
          {"depyr_code", Domain::Depyr}, {"program_n", Domain::Small}, {"program_m", Domain::Small}}},
        {"velm_dbase..rule_program_seldet",
         {{"rule_year", Domain::Year}, {"program_selmas_id", Domain::Program}, {"program_id", Domain::Program}}},
    };
    return tables;
}

const QStringList &domainLiterals(Domain domain)
{
    static const QStringList years{"113", "114", "NULL"};
    // The unit values include variants that differ only in case or in trailing spaces, so that
    // comparisons and unique keys meet such near-duplicates.
    static const QStringList units{"'MA__'", "'PH__'", "'SE__'", "'ma__'", "'Ph__'", "'MA__  '", "NULL"};
    static const QStringList depyrs{"'2100114B0001'", "'2200114B0001'", "'2000114B0001'", "'2100114b0001'", "NULL"};
    static const QStringList programs{"1140000001", "1140000002", "1140000003", "1140000005", "NULL"};
    static const QStringList credits{"12", "12.5", "20", "NULL"};
    static const QStringList names{"'Core'", "'core'", "'Basic'", "'Basic   '", "'Science'", "NULL"};
    static const QStringList smalls{"1", "2", "10", "20", "NULL"};
    switch (domain) {
    case Domain::Year:
        return years;
    case Domain::Unit:
        return units;
    case Domain::Depyr:
        return depyrs;
    case Domain::Program:
        return programs;
    case Domain::Credit:
        return credits;
    case Domain::Name:
        return names;
    case Domain::Small:
        // Small leaves the switch and takes the return below it, so any Domain value that matches
        // no case also gets these literals.
        break;
    }
    return smalls;
}

bool sameKind(Domain a, Domain b)
{
    // Unit, Depyr and Name are text and the other four are numbers: sameKind(Year, Small) is true,
    // while sameKind(Year, Name) is false.
    const auto text = [](Domain d) { return d == Domain::Unit || d == Domain::Depyr || d == Domain::Name; };
    return text(a) == text(b);
}

void fillFuzzStore(TsqlEngine &engine, quint32 seed)
{
    install_schema(engine);
    std::mt19937 random(seed);
    for (const FuzzTable &table : fuzzTables()) {
        // random() % 8 lies in 0..7, so each table gets 3 to 10 attempted inserts.
        const int count = 3 + int(random() % 8);
        for (int row = 0; row < count; ++row) {
            QStringList names;
            QStringList values;
            for (const FuzzColumn &column : table.columns) {
                const QStringList &literals = domainLiterals(column.domain);
                names << QString::fromLatin1(column.name);
                // The draws follow a fixed order (table, then row, then column), so adding or
                // reordering a table or column changes every row that comes after it for the same
                // seed.
                values << literals[qsizetype(random() % quint32(literals.size()))];
            }
            // The literal for every column is drawn before the insert runs, so a refused row still
            // uses up its draws and the rows after it stay the same.
            try {
                engine.runAdmin(QStringLiteral("insert into %1 (%2) values (%3)")
                                    .arg(QLatin1String(table.name), names.join(QStringLiteral(", ")),
                                         values.join(QStringLiteral(", "))));
            } catch (const BatchError &) {
                // A key the table already holds, or a NULL where none may be: the row is left out.
            }
        }
    }
}

} // namespace fuzz
