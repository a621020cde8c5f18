// The rewrites of a query (conditions moved into derived tables, a derived
// join taken apart) change neither its rows nor its errors: what they move
// is evaluated on rows the statement as written may never reach, and they
// skip rows it does reach, so a statement in which anything is fallible (a
// text read as a number) is not rewritten. Each rewrite has a switch that
// turns it off, for the checks that compare a statement with and without.
#include "server/tsql/batch_shape.h"
#include "server/tsql/compiler.h"
#include "server/tsql/lexer.h"
#include "server/tsql/store_connection.h"
#include "tests/server/tsql_fixture.h"

namespace {

class TsqlRewrites : public TsqlTest {
protected:
    void SetUp() override
    {
        TsqlTest::SetUp();
        // Texts that read as numbers beside texts that do not: a comparison
        // with a number fails on the second kind only.
        run("insert into velm_dbase..sub_class (class_id, dep_level) values ('5', 5)\n"
            "insert into velm_dbase..sub_class (class_id, dep_level) values ('7', 7)\n"
            "insert into velm_dbase..rule_program_selmas (program_selmas_id, dep_id, program_n) values (1, '5', 1)\n"
            "insert into velm_dbase..rule_program_selmas (program_selmas_id, dep_id, program_n) values (2, 'MA', 2)\n"
            "insert into velm_dbase..rule_program_seldet (program_selmas_id, program_id) values (1, 10)\n"
            "insert into velm_dbase..rule_program_seldet (program_selmas_id, program_id) values (3, 11)\n"
            "insert into velm_dbase..tag (item_code, label) values ('5', '7')\n"
            "insert into velm_dbase..tag (item_code, label) values ('abc', 'y')\n"
            "insert into velm_dbase..item (code, name) values ('5', 'n')");
    }
};

TEST_F(TsqlRewrites, FallibleConditionsAreEvaluatedWhereTheStatementEvaluatesThem)
{
    const char *const mixedSelmas = "select e.dep_id, e.program_n, f.program_id from velm_dbase..rule_program_selmas e ";
    const char *const tagsAndItems = "(select item_code, label from velm_dbase..tag union select code, name from velm_dbase..item) t";
    const auto with = [](const char *text, const char *part) { return QString::fromUtf8(text).arg(QLatin1String(part)); };
    const std::pair<QString, const char *> cases[] = {
        // The LEFT JOIN's ON reads the derived table's text as a number: only
        // on its pairs, never on the rule 'MA' that has no member.
        {with("select c.class_id, g.program_id from velm_dbase..sub_class c left join (%1join velm_dbase..rule_program_seldet "
              "f on e.program_selmas_id = f.program_selmas_id) g on g.dep_id = c.dep_level order by c.class_id",
              mixedSelmas),
         "5|10 7|NULL"},
        // The derived table's own join reads 'MA' as a number, for every pair:
        // it fails as written, whatever the ON leaves of it.
        {with("select c.class_id, g.program_id from velm_dbase..sub_class c left join (%1join velm_dbase..rule_program_seldet "
              "f on e.dep_id = f.program_id) g on g.program_n = c.dep_level",
              mixedSelmas),
         "Conversion failed when converting the varchar value 'MA' to data type int."},
        // The number the WHERE compares a class with reaches the union through
        // a join of texts, which reads none of the union's texts as a number.
        {with("select c.class_id, t.label from velm_dbase..sub_class c join %1 on t.item_code = c.class_id "
              "where c.class_id = 5 order by t.label",
              tagsAndItems),
         "5|7 5|n"},
        {with("select c.class_id, t.label from velm_dbase..sub_class c left join %1 on t.item_code = c.class_id "
              "where c.class_id = 5 order by t.label",
              tagsAndItems),
         "5|7 5|n"},
    };
    for (const auto &[batch, expected] : cases) {
        try {
            EXPECT_EQ(rows(engine->run(batch, true)).join(u' ').toStdString(), expected) << batch.toStdString();
        } catch (const BatchError &e) {
            EXPECT_EQ(e.text().toStdString(), expected) << batch.toStdString();
        }
    }
}

// Each rewrite acts on its own shape, and its switch turns it off: the
// statement is then emitted as written, as with every rewrite off.
TEST_F(TsqlRewrites, EachRewriteHasASwitchThatTurnsItOff)
{
    struct Case {
        const char *rewrite;
        const char *batch;
        tsql::CompileOptions without;
    };
    const Case cases[] = {
        {"conditions moved into a union",
         "select a.dep_id from (select dep_id, program_n from velm_dbase..rule_program_selmas union "
         "select class_id, dep_level from velm_dbase..sub_class) a where a.dep_id = 'MA'",
         {.pushConditions = false}},
        {"a derived join taken apart",
         "select c.class_id, g.program_id from velm_dbase..sub_class c left join (select e.dep_id, f.program_id "
         "from velm_dbase..rule_program_selmas e join velm_dbase..rule_program_seldet f "
         "on e.program_selmas_id = f.program_selmas_id) g on g.dep_id = c.class_id",
         {.takeApartDerivedJoins = false}},
    };
    const auto emitted = [&](const char *batch, const tsql::CompileOptions &options) {
        TsqlEngine compiling(dir.path(), 0, options);
        QStringList sql;
        for (const tsql::StatementPlan &plan : compiling.explain(QString::fromUtf8(batch)))
            sql << plan.sql;
        return sql.join(u'\n').toStdString();
    };
    for (const Case &c : cases) {
        const std::string asWritten = emitted(c.batch, tsql::CompileOptions::withoutRewrites());
        EXPECT_NE(emitted(c.batch, {}), asWritten) << c.rewrite;
        EXPECT_EQ(emitted(c.batch, c.without), asWritten) << c.rewrite;
    }
}

// A compiled batch serves every batch of its shape whose fixed literals are
// written the same. A rewrite of a statement whose text literal reads as a
// number relies on that text converting: the batch serves another text that
// converts as well (the client writes its numbers as texts, and a batch
// compiled for each value would be compiled at every request), and is
// compiled again for one that does not.
TEST_F(TsqlRewrites, ALiteralReadAsANumberInAMovedComparisonServesTextsThatConvert)
{
    tsql::StoreConnection store(dir.path());
    const QString unionOfRules = QStringLiteral("select a.n from (select program_n as n from velm_dbase..rule_program_selmas "
                                                "union select program_m from velm_dbase..rule_program_selmas) a where a.n = %1");
    const QString plain = QStringLiteral("select program_n from velm_dbase..rule_program_selmas where program_n = %1");
    struct Case {
        QString batch;
        tsql::CompileOptions options;
        const char *other;
        bool served;
    };
    const Case cases[] = {
        {unionOfRules, {}, "'3'", true},
        {unionOfRules, {}, "' 3'", true},
        {unionOfRules, {}, "'x'", false},
        {unionOfRules, tsql::CompileOptions::withoutRewrites(), "'x'", true},
        {plain, {}, "'x'", true},
    };
    const auto shape = [](const QString &batch) { return tsql::shapeOf(tsql::tokenize(batch), batch); };
    for (const Case &c : cases) {
        const QString compiledFor = c.batch.arg(QLatin1String("'2'"));
        const QString other = c.batch.arg(QLatin1String(c.other));
        const std::shared_ptr<tsql::CompiledBatch> compiled = tsql::compileShape(
            compiledFor, tsql::tokenize(compiledFor), shape(compiledFor), store.catalog(), c.options);
        const tsql::BatchShape otherShape = shape(other);
        EXPECT_EQ(compiled->serves(otherShape.written, otherShape.literals), c.served) << other.toStdString();
    }
}

} // namespace
