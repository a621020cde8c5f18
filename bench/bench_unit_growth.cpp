// bench-libraries: kestrova_tsql kestrova_schema kestrova_statements kestrova_grown_unit
// Costs as one unit grows: the demo database with the class 數學系學士班
// grown 1, 10 and 100 times (its programs, subjects, prerequisites, rules,
// groups and uses; 1000 times as well when KESTROVA_BENCH_GROWTH_1000 is
// set), four scenarios of the client run through the T-SQL interpreter
// and as the same SQL written by hand for SQLite on the same files:
//   ProgramGrid  the class's program grid, each program with its place in
//                the class's program rule, which lists the copies too;
//   SubjectGrid  the subject grid of the class's own statistics program and
//                of the college's basic program it uses, each row with its
//                three look-ups (prerequisites, groups, required use);
//   NChooseM     what the two N-choose-M tabs read for the unit;
//   Overview     the overview's required list, program rule and electives.
// The interpreter runs the client's own statement texts, from its
// statement composers. Goals: at 100 times, each scenario within 150 times its time at
// demo size and within 1.5 times the hand-written SQL; at 1000 times within
// 1,500 times.
#include "bench/grown_store.h"
#include "statements/lookup_statements.h"
#include "statements/print_statements.h"
#include "statements/program_statements.h"
#include "statements/rule_statements.h"
#include "statements/subject_statements.h"

#include <QVariant>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

using Rows = TextRows;

// The grown class's rule year, unit and class code: grown() hands them to the statement composers
// and by_hand binds them as ?1, ?2 and ?3, so both ways address the same unit.
const int year = grown_unit::rule_year;
const QString &dep = grown_unit::dep_id;
const QString &depyr = grown_unit::depyr_code;

// Builds the UnitOfYear that every composer takes. It is made anew on each call, so a composer
// gets it by value rather than holding onto anything.
UnitOfYear grown()
{
    return {year, dep, depyr};
}
// The class's own program with prerequisites, a group and a subject rule,
// and the college's basic program it uses, with a required subject.
const QStringList grid_programs = {QStringLiteral("1140000005"), QStringLiteral("1140000001")};

// Columns of a subject grid row that its look-ups take.
enum GridColumn { col_year = 0, col_program = 1, col_dep = 2, col_depyr = 3, col_sysno = 10 };

// The statements written by hand for SQLite: attached schemas, bound values;
// the columns' own collation compares the texts. Parameters: ?1 rule year,
// ?2 unit, ?3 class, then the statement's own keys.
const char *const units_sql = "(select rule_year, program_id, dep_id, depyr_code, program_credit "
                              "from velm_dbase.rule_program_basic union select rule_year, program_id, class_id, "
                              "depyr_code, program_credit from velm_dbase.rule_college_use) a";

// One entry per hand-written statement. statement_count sizes Store::prepared and bounds its
// preparing loop. A new statement must go before it and have a case in hand_written, or it would
// be prepared from empty text.
enum Statement {
    program_grid,
    subject_grid,
    pre_subjects,
    subject_groups,
    subject_use,
    own_electives,
    program_rule,
    program_rule_members,
    subject_sets,
    newest_subject_set,
    subject_set,
    subject_set_members,
    overview_required,
    overview_electives,
    statement_count
};

// Returns the SQLite text for one statement, with schemas written as attached ones (velm_dbase.x)
// where the interpreter's texts write velm_dbase..x. units is the union of a unit's basic programs
// and the programs its college lends it. Union drops duplicate rows, so a program found both ways
// appears once. It is spliced in as %1 wherever a statement starts from "a".
QString hand_written(Statement s)
{
    const QString units = QString::fromLatin1(units_sql);
    switch (s) {
    // Program grid text comes from kHandWrittenProgramGrid, not from a literal here. It takes only
    // the unit's three values, so program_grid_by_hand passes no keys.
    case program_grid:
        return QString::fromLatin1(kHandWrittenProgramGrid);
    case subject_grid:
        // ?4 is the program. Join h attaches the N and M of any subject set holding the row's
        // subject. Join k marks the subject required ('必') when a use says so; otherwise the
        // relation's own must/elective value stands. Example: keys {"1140000005"} bind ?4 as the
        // integer 1140000005.
        return QStringLiteral(
                   "select a.rule_year, a.program_id, a.dep_id, a.depyr_code, e.short_name, a.program_credit, "
                   "b.general_id, b.program_type_id, b.program_name, c.ident as rel_ident, c.subject_sysno, "
                   "c.subject_level, c.subject_seme, c.subject_agree_count, "
                   "case when k.must_sele = '必' then k.must_sele else c.subject_must_sele end as subject_must_sele, "
                   "c.subject_seq, c.subject_note, d.subject_eptype, d.subject_id, d.subject_name, d.subject_engname, "
                   "d.subject_credit, d.dep_id as subj_dep, d.depyr_code as subj_depyr_code, d.ident as subj_ident, "
                   "b.program_must_sele, b.program_memo, b.program_seq, b.program_note, b.unit_level, "
                   "h.subject_n, h.subject_m from %1 "
                   "left join velm_dbase.rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id "
                   "left join velm_dbase.rule_program_relation c on a.rule_year = c.rule_year and a.dep_id = c.dep_id "
                   "and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
                   "left join velm_dbase.rule_subject d on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
                   "left join velm_dbase.sub_class e on a.dep_id = e.class_id "
                   "left join (select u.rule_year, u.dep_id, u.depyr_code, u.program_id, s.subject_selmas_id, "
                   "t.subject_sysno, s.subject_n, s.subject_m from (select rule_year, dep_id, depyr_code, program_id "
                   "from velm_dbase.rule_subject_selmas union select rule_year, class_id, depyr_code, program_id "
                   "from velm_dbase.rule_college_use) u join velm_dbase.rule_subject_selmas s "
                   "on u.rule_year = s.rule_year and u.program_id = s.program_id join velm_dbase.rule_subject_seldet t "
                   "on s.rule_year = t.rule_year and s.subject_selmas_id = t.subject_selmas_id) h "
                   "on a.rule_year = h.rule_year and a.dep_id = h.dep_id and a.depyr_code = h.depyr_code "
                   "and a.program_id = h.program_id and c.subject_sysno = h.subject_sysno "
                   "left join velm_dbase.rule_program_subject_use k on a.rule_year = k.rule_year "
                   "and a.depyr_code = k.use_depyr_code and a.program_id = k.program_id and d.subject_sysno = k.subject_sysno "
                   "where a.rule_year = ?1 and a.dep_id = ?2 and a.depyr_code = ?3 and c.program_id = ?4 "
                   "order by e.college, e.dep_level, b.program_id, b.program_seq, c.subject_seq, c.subject_must_sele")
            .arg(units);
    // ?4 is the program and ?5 the subject sysno. The filter on f.pre_subject_name drops rows
    // whose left join to the prerequisites found nothing, so a subject without prerequisites
    // returns no rows.
    case pre_subjects:
        return QStringLiteral(
                   "select a.program_id, b.program_name, c.subject_sysno, d.subject_name, e.short_name, f.pre_seq, "
                   "f.pre_type, f.pre_subject_sysno, f.pre_subject_name from %1 "
                   "left join velm_dbase.rule_program_basic b on a.program_id = b.program_id and a.rule_year = b.rule_year "
                   "and a.dep_id = b.dep_id and a.depyr_code = b.depyr_code "
                   "left join velm_dbase.rule_program_relation c on a.program_id = c.program_id and a.dep_id = c.dep_id "
                   "and a.rule_year = c.rule_year and a.depyr_code = c.depyr_code "
                   "left join velm_dbase.rule_subject d on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
                   "left join velm_dbase.sub_class e on a.dep_id = e.class_id "
                   "left join (select p.ident as pre_seq, u.rule_year, u.dep_id, u.depyr_code, u.program_id, "
                   "p.subject_sysno, p.pre_type, p.pre_subject_sysno, s.subject_name as pre_subject_name "
                   "from velm_dbase.rule_subject_previous p join (select rule_year, dep_id, depyr_code, program_id "
                   "from velm_dbase.rule_subject_previous union select rule_year, class_id, depyr_code, program_id "
                   "from velm_dbase.rule_college_use) u on p.rule_year = u.rule_year and p.program_id = u.program_id "
                   "join velm_dbase.rule_subject s on p.rule_year = s.rule_year and p.pre_subject_sysno = s.subject_sysno) f "
                   "on c.rule_year = f.rule_year and c.dep_id = f.dep_id and c.depyr_code = f.depyr_code "
                   "and c.program_id = f.program_id and c.subject_sysno = f.subject_sysno "
                   "where f.pre_subject_name is not null and a.rule_year = ?1 and a.dep_id = ?2 and a.depyr_code = ?3 "
                   "and a.program_id = ?4 and c.subject_sysno = ?5 order by f.pre_type")
            .arg(units);
    // Inner joins throughout: a group row comes back only when its program, subject and group all
    // exist. ?2 and ?3 match the group row's own unit and class.
    case subject_groups:
        return QStringLiteral(
            "select a.*, g.subject_group_name from velm_dbase.rule_program_subject_group a "
            "join velm_dbase.rule_program_basic b on a.program_id = b.program_id "
            "join velm_dbase.rule_subject c on a.subject_sysno = c.subject_sysno "
            "join velm_dbase.rule_subject_group g on a.subject_group_id = g.subject_group_id "
            "where a.rule_year = ?1 and a.dep_id = ?2 and a.depyr_code = ?3 and a.program_id = ?4 and a.subject_sysno = ?5 "
            "order by a.program_id, a.subject_sysno, a.subject_group_id");
    // Here ?2 and ?3 match the lending college's columns (college_id, college_depyr_code), not the
    // using unit's. So the look-up lists which units use the grown class's subject.
    case subject_use:
        return QStringLiteral(
            "select a.*, e.short_name, d.dep_name from velm_dbase.rule_program_subject_use a "
            "join velm_dbase.rule_program_basic b on a.program_id = b.program_id "
            "join velm_dbase.rule_subject c on a.subject_sysno = c.subject_sysno "
            "join academic.tbZT_DEPYEAR d on a.use_depyr_code = d.depyr_code "
            "join velm_dbase.sub_class e on a.use_dep_id = e.class_id "
            "where a.rule_year = ?1 and a.college_id = ?2 and a.college_depyr_code = ?3 and a.program_id = ?4 "
            "and a.subject_sysno = ?5 order by a.program_id, a.use_dep_id, a.use_depyr_code");
    // Only the unit's elective ('選') programs, ordered by id; no keys.
    case own_electives:
        return QStringLiteral("select * from velm_dbase.rule_program_basic where rule_year = ?1 and dep_id = ?2 "
                              "and depyr_code = ?3 and program_must_sele = '選' order by program_id");
    // The unit's program rule header. Both the N-choose-M and the Overview scenarios run it, with
    // no keys.
    case program_rule:
        return QStringLiteral("select * from velm_dbase.rule_program_selmas where rule_year = ?1 and dep_id = ?2 "
                              "and depyr_code = ?3");
    // Each program in the unit's program rule, with the rule's N and M repeated on every member
    // row.
    case program_rule_members:
        return QStringLiteral(
            "select b.program_id, c.program_name, a.program_n, a.program_m from velm_dbase.rule_program_selmas a "
            "join velm_dbase.rule_program_seldet b on a.rule_year = b.rule_year and a.program_selmas_id = b.program_selmas_id "
            "join velm_dbase.rule_program_basic c on b.rule_year = c.rule_year and b.program_id = c.program_id "
            "where a.rule_year = ?1 and a.dep_id = ?2 and a.depyr_code = ?3 order by b.program_id");
    // One text for two statements. subject_sets lists all of the unit's sets, ordered by program
    // seq. subject_set adds ?4, a single set id, and orders by program instead.
    case subject_sets:
    case subject_set:
        return QStringLiteral(
                   "select a.subject_selmas_id, a.program_id, a.subject_n, a.subject_m, a.least_credit, b.program_name "
                   "from velm_dbase.rule_subject_selmas a left join velm_dbase.rule_program_basic b "
                   "on a.rule_year = b.rule_year and a.dep_id = b.dep_id and a.depyr_code = b.depyr_code "
                   "and a.program_id = b.program_id where a.rule_year = ?1 and a.dep_id = ?2 and a.depyr_code = ?3 %1")
            .arg(s == subject_sets ? QStringLiteral("order by b.program_seq, a.subject_selmas_id")
                                   : QStringLiteral("and a.subject_selmas_id = ?4 order by a.program_id, a.subject_selmas_id"));
    // An aggregate with no group by, so SQLite always returns exactly one row, NULL when the unit
    // has no sets. The .first() in n_choose_m_by_hand therefore always has a row to read.
    case newest_subject_set:
        return QStringLiteral("select max(subject_selmas_id) as str_subject_selmas_id from velm_dbase.rule_subject_selmas "
                              "where rule_year = ?1 and dep_id = ?2 and depyr_code = ?3");
    // Subjects of set ?4. Join c requires both the subject and the set to match, so a relation row
    // outside the set is dropped.
    case subject_set_members:
        return QStringLiteral(
            "select e.subject_sysno, e.subject_name, e.subject_id from velm_dbase.rule_program_relation a "
            "join velm_dbase.rule_subject_selmas b on a.rule_year = b.rule_year and a.dep_id = b.dep_id "
            "and a.depyr_code = b.depyr_code and a.program_id = b.program_id "
            "join velm_dbase.rule_subject_seldet c on a.subject_sysno = c.subject_sysno "
            "and b.subject_selmas_id = c.subject_selmas_id "
            "left join velm_dbase.rule_program_basic d on a.rule_year = d.rule_year and a.dep_id = d.dep_id "
            "and a.depyr_code = d.depyr_code and a.program_id = d.program_id "
            "left join velm_dbase.rule_subject e on a.rule_year = e.rule_year and a.subject_sysno = e.subject_sysno "
            "where b.rule_year = ?1 and b.dep_id = ?2 and b.depyr_code = ?3 and b.subject_selmas_id = ?4 "
            "order by b.dep_id, d.program_seq, a.subject_seq");
    // The where clause on b.program_must_sele discards rows the left join left without a basic
    // program, so only required programs that exist in rule_program_basic come back.
    case overview_required:
        return QStringLiteral(
                   "select a.rule_year, a.dep_id, a.depyr_code, a.program_id, a.program_credit, b.program_name, "
                   "b.program_must_sele, b.program_note from %1 left join velm_dbase.rule_program_basic b "
                   "on a.rule_year = b.rule_year and a.program_id = b.program_id where a.rule_year = ?1 "
                   "and a.dep_id = ?2 and a.depyr_code = ?3 and b.program_must_sele = '必' "
                   "order by b.unit_level desc, b.program_seq, a.program_id")
            .arg(units);
    // Every elective program, with its rule header and its membership in that rule when there is
    // one. Ordering by program_selmas_id desc puts members of the newest rule first.
    case overview_electives:
        return QStringLiteral(
            "select * from velm_dbase.rule_program_basic a left join velm_dbase.rule_program_selmas b "
            "on a.rule_year = b.rule_year and a.dep_id = b.dep_id and a.depyr_code = b.depyr_code "
            "left join velm_dbase.rule_program_seldet c on b.rule_year = c.rule_year "
            "and b.program_selmas_id = c.program_selmas_id and a.program_id = c.program_id "
            "where a.rule_year = ?1 and a.dep_id = ?2 and a.depyr_code = ?3 and a.program_must_sele = '選' "
            "order by c.program_selmas_id desc, a.program_seq");
    // statement_count is only the bound and has no SQL; it falls through to the empty return
    // below.
    case statement_count:
        break;
    }
    return {};
}

// The grown store with the hand-written statements prepared.
struct Store : GrownStore {
    // Indexed by Statement. Zero-initialised so the destructor passes null for any slot never
    // filled, which sqlite3_finalize accepts as a no-op.
    sqlite3_stmt *prepared[statement_count] = {};

    // Each statement is prepared once per store. The timed loop then pays only for binding and
    // stepping, not for SQLite's parse.
    explicit Store(int factor) : GrownStore(factor)
    {
        for (int s = 0; s < statement_count; ++s)
            prepared[s] = prepare(hand_written(Statement(s)));
    }

    // Runs before the GrownStore base is destroyed, so every statement is finalised while the
    // base's connection still exists.
    ~Store()
    {
        for (sqlite3_stmt *s : prepared)
            sqlite3_finalize(s);
    }

    // Runs a whole client batch through the store's engine and returns only its rows. The true
    // flag is the same one the memory bench passes for a long batch.
    Rows interpreted(const QString &batch) { return engine->run(batch, true).rows; }

    // The unit's values, then the statement's keys: numbers bound as numbers.
    Rows by_hand(Statement s, const QVariantList &keys = {})
    {
        // The prepared statement is reused across calls. Bindings from the previous call stay
        // until they are overwritten here.
        sqlite3_stmt *statement = prepared[s];
        // ?1 is bound as an integer to match the rule_year column.
        sqlite3_bind_int(statement, 1, year);
        // The two byte arrays must live until read() has stepped the statement. SQLITE_STATIC
        // tells SQLite not to copy them, and they go out of scope only on return.
        const QByteArray unit = dep.toUtf8();
        const QByteArray unit_class = depyr.toUtf8();
        sqlite3_bind_text(statement, 2, unit.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 3, unit_class.constData(), -1, SQLITE_STATIC);
        // Keys follow at ?4 onward, converted with toLongLong. A program id "1140000005" is bound
        // as the integer 1140000005, and a sysno the same way.
        for (int k = 0; k < keys.size(); ++k)
            sqlite3_bind_int64(statement, k + 4, keys[k].toLongLong());
        return read(statement);
    }
};

// A NULL column reads as an empty QString, so callers need no separate null check.
QString text_of(const QList<std::optional<QString>> &row, int column)
{
    return row[column].value_or(QString());
}

// One scenario, interpreted and by hand; each returns the rows it read.
struct Scenario {
    // Each function returns the total rows read over all its statements; run compares the two
    // totals before timing.
    qint64 (*interpreted)(Store &);
    qint64 (*by_hand)(Store &);
};

// One statement; its row count is the whole result.
qint64 program_grid_interpreted(Store &store)
{
    return store.interpreted(program_grid_statement(grown())).size();
}

qint64 program_grid_by_hand(Store &store)
{
    return store.by_hand(program_grid).size();
}

// For each of the two programs, the grid query runs first, then three look-ups per grid row, each
// keyed by that row's own year, unit, class, program and sysno. A program of 40 rows costs 1 + 3 ×
// 40 = 121 statements. Both programs together cost two grids plus three look-ups per row.
qint64 subject_grid_interpreted(Store &store)
{
    qint64 read = 0;
    for (const QString &program : grid_programs) {
        const Rows grid = store.interpreted(subject_grid_statement(grown(), program));
        read += grid.size();
        for (const auto &row : grid) {
            const QString y = text_of(row, col_year), d = text_of(row, col_dep), c = text_of(row, col_depyr);
            const QString p = text_of(row, col_program), s = text_of(row, col_sysno);
            read += store.interpreted(pre_subjects_statement(y, d, c, p, s)).size();
            read += store.interpreted(subject_groups_statement(y, d, c, p, s)).size();
            read += store.interpreted(subject_use_statement(y, d, c, p, s)).size();
        }
    }
    return read;
}

// Mirrors the interpreted loop, but only program and sysno are passed, as ?4 and ?5. The unit's
// three values are bound from the grown class in by_hand.
qint64 subject_grid_by_hand(Store &store)
{
    qint64 read = 0;
    for (const QString &program : grid_programs) {
        const Rows grid = store.by_hand(subject_grid, {program});
        read += grid.size();
        for (const auto &row : grid) {
            // The row's unit is always the grown class: its values stand in the binding.
            const QVariantList keys = {text_of(row, col_program), text_of(row, col_sysno)};
            read += store.by_hand(pre_subjects, keys).size();
            read += store.by_hand(subject_groups, keys).size();
            read += store.by_hand(subject_use, keys).size();
        }
    }
    return read;
}

// The newest set id must be read before the last two statements, which take it as their key. It is
// read as text and passed on unchanged.
qint64 n_choose_m_interpreted(Store &store)
{
    qint64 read = store.interpreted(own_electives_statement(grown())).size();
    read += store.interpreted(program_rule_statement(grown())).size();
    read += store.interpreted(program_rule_members_statement(grown())).size();
    read += store.interpreted(subject_sets_statement(grown())).size();
    const QString newest = text_of(store.interpreted(newest_subject_set_statement(grown())).first(), 0);
    read += store.interpreted(subject_set_statement(grown(), newest)).size();
    read += store.interpreted(subject_set_members_statement(grown(), newest)).size();
    return read;
}

// Same seven statements in the same order. The newest id string is bound as an integer by by_hand.
qint64 n_choose_m_by_hand(Store &store)
{
    qint64 read = store.by_hand(own_electives).size();
    read += store.by_hand(program_rule).size();
    read += store.by_hand(program_rule_members).size();
    read += store.by_hand(subject_sets).size();
    const QString newest = text_of(store.by_hand(newest_subject_set).first(), 0);
    read += store.by_hand(subject_set, {newest}).size();
    read += store.by_hand(subject_set_members, {newest}).size();
    return read;
}

// Three statements, none keyed by a previous result, so their order does not affect the count.
qint64 overview_interpreted(Store &store)
{
    qint64 read = store.interpreted(overview_required_statement(grown())).size();
    read += store.interpreted(program_rule_statement(grown())).size();
    read += store.interpreted(overview_electives_statement(grown())).size();
    return read;
}

qint64 overview_by_hand(Store &store)
{
    qint64 read = store.by_hand(overview_required).size();
    read += store.by_hand(program_rule).size();
    read += store.by_hand(overview_electives).size();
    return read;
}

// Each scenario pairs the two ways of reading the same screens; run picks one per benchmark.
const Scenario program_grid_scenario{program_grid_interpreted, program_grid_by_hand};
const Scenario subject_grid_scenario{subject_grid_interpreted, subject_grid_by_hand};
const Scenario n_choose_m_scenario{n_choose_m_interpreted, n_choose_m_by_hand};
const Scenario overview_scenario{overview_interpreted, overview_by_hand};

// Stores are made once per growth and kept for the process.
Store &store_of(int factor)
{
    // Function-local static, built on first use. stores[factor] inserts a null pointer for a new
    // factor, which is then filled. A store of 100 times is built once and shared by all eight
    // benchmarks at that growth.
    static std::map<int, std::unique_ptr<Store>> stores;
    std::unique_ptr<Store> &store = stores[factor];
    if (!store)
        store = std::make_unique<Store>(factor);
    return *store;
}

void run(benchmark::State &state, const Scenario &scenario, bool by_hand)
{
    // The check below runs each way once untimed, so it also warms both the interpreter and
    // SQLite's page cache before the timed loop.
    Store &store = store_of(int(state.range(0)));
    // Both ways read the same rows, or the comparison means nothing.
    const qint64 expected = scenario.interpreted(store);
    // Only totals are compared. Two ways returning different rows that happen to add up to the
    // same count would pass.
    if (scenario.by_hand(store) != expected) {
        state.SkipWithError("the hand-written statements read other rows than the client's");
        return;
    }
    qint64 read = 0;
    // Times one way only. read keeps the last iteration's count for the rows counter.
    for (auto _ : state) {
        read = by_hand ? scenario.by_hand(store) : scenario.interpreted(store);
        benchmark::DoNotOptimize(read);
    }
    state.counters["rows"] = double(read);
}

// Growth factors 1, 10 and 100. 1000 is added whenever the variable is set, whatever its value.
void growths(benchmark::internal::Benchmark *b)
{
    // Each factor builds its own store on first use through store_of.
    b->Arg(1)->Arg(10)->Arg(100);
    if (std::getenv("KESTROVA_BENCH_GROWTH_1000"))
        b->Arg(1000);
    b->Unit(benchmark::kMicrosecond);
}

// The benchmarks come in pairs per scenario, differing only in the by_hand flag, so their times
// compare directly.
void BM_ProgramGridInterpreter(benchmark::State &state) { run(state, program_grid_scenario, false); }
void BM_ProgramGridHandWritten(benchmark::State &state) { run(state, program_grid_scenario, true); }
void BM_SubjectGridInterpreter(benchmark::State &state) { run(state, subject_grid_scenario, false); }
void BM_SubjectGridHandWritten(benchmark::State &state) { run(state, subject_grid_scenario, true); }
void BM_NChooseMInterpreter(benchmark::State &state) { run(state, n_choose_m_scenario, false); }
void BM_NChooseMHandWritten(benchmark::State &state) { run(state, n_choose_m_scenario, true); }
void BM_OverviewInterpreter(benchmark::State &state) { run(state, overview_scenario, false); }
void BM_OverviewHandWritten(benchmark::State &state) { run(state, overview_scenario, true); }
// Every benchmark gets the same growth arguments and microsecond unit from growths.
BENCHMARK(BM_ProgramGridInterpreter)->Apply(growths);
BENCHMARK(BM_ProgramGridHandWritten)->Apply(growths);
BENCHMARK(BM_SubjectGridInterpreter)->Apply(growths);
BENCHMARK(BM_SubjectGridHandWritten)->Apply(growths);
BENCHMARK(BM_NChooseMInterpreter)->Apply(growths);
BENCHMARK(BM_NChooseMHandWritten)->Apply(growths);
BENCHMARK(BM_OverviewInterpreter)->Apply(growths);
BENCHMARK(BM_OverviewHandWritten)->Apply(growths);

} // namespace
