/*
 * Runs each statement through two engines over the same data, one with every rewrite on and one
 * with none, and reports any difference in what they give. outcomeOf turns a batch's result or
 * error into an Outcome: values are quoted, stamps written since the check began are masked, and
 * the affected-row count is added. same then compares errors through failure and rows through
 * sameRows, which allows reordering among ties and collation-equal texts unless the statement asks
 * otherwise. Statements that write run on fresh copies of the store, one per way. rewritesActing
 * compares the SQL each single-rewrite engine emits with the SQL of the engine without rewrites.
 */
#include "tests/differential/rewrite_differential.h"

#include "server/tsql/batch_access.h"
#include "server/tsql/tsql_engine.h"
#include "tests/differential/random_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace differential {

namespace {

// Each rewrite on its own, to tell which of them act on a statement.
struct Rewrite {
    const char *name;
    tsql::CompileOptions alone;
};
// The constructor makes one engine per entry in this order, and rewritesActing names engine i by
// entry i.
const Rewrite kRewrites[] = {
    {"conditions moved into derived tables", {.pushConditions = true, .takeApartDerivedJoins = false}},
    {"derived joins taken apart", {.pushConditions = false, .takeApartDerivedJoins = true}},
};

// Values of a row, each quoted (NULL is not), joined by a character no value holds.
constexpr QChar kBetweenValues = u'\x1f';

// What a batch gives: its columns and rows, or its error.
struct Outcome {
    QStringList columns;
    // Besides the data rows, this also holds a final affected-rows line; an empty error means the
    // batch succeeded.
    QStringList rows;
    QString error;
};

// Times the batch itself wrote (getdate()) differ from run to run.
QString withoutNow(const QString &row, const QDateTime &since)
{
    static const QRegularExpression stamp(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}"));
    QString out = row;
    for (auto it = stamp.globalMatch(row); it.hasNext();) {
        const QString found = it.next().captured();
        // Only stamps at or after since are masked. With since at 10:00:00.000, a stored
        // 09:59:59.000 stays as it is and 10:00:05.000 becomes (now). replace masks every
        // occurrence of the stamp in the row.
        if (QDateTime::fromString(found, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) >= since)
            out.replace(found, QStringLiteral("(now)"));
    }
    return out;
}

Outcome outcomeOf(TsqlEngine &engine, const QString &batch, bool open, const QDateTime &since)
{
    Outcome out;
    try {
        const BatchResult result = engine.run(batch, open);
        out.columns = result.columns;
        for (const auto &row : result.rows) {
            QStringList values;
            for (const auto &v : row)
                values << (v ? u'\'' + withoutNow(*v, since) + u'\'' : QStringLiteral("NULL"));
            out.rows << values.join(kBetweenValues);
        }
        // The count line goes last, so row counts and rollbacks are compared along with the rows.
        out.rows << QStringLiteral("(%1 rows affected%2)").arg(result.rowsAffected).arg(result.rolledBack ? ", rolled back" : "");
    } catch (const BatchError &e) {
        out.error = e.text();
    }
    return out;
}

// An error as both ways must agree on it: a failed conversion of a row's
// value is one failure, whatever value and type it names.
QString failure(const QString &error)
{
    static const QRegularExpression conversion(
        QStringLiteral("^(Conversion failed when converting|The conversion of the \\w+ value|Error converting data type)"));
    // Any two conversion failures map to the same text and so agree. Other messages must match
    // exactly.
    return conversion.match(error).hasMatch() ? QStringLiteral("(a conversion failed)") : error;
}

// A quoted value as the server's collation sees it: trailing spaces and the
// case of ASCII letters do not count.
QString collationKey(const QString &value)
{
    QString key = value;
    // Only quoted values lose their closing quote and trailing spaces. 'ab  ' and 'AB' both become
    // 'ab, and an unquoted NULL becomes null, which still differs from 'null.
    if (key.startsWith(u'\'')) {
        key.chop(1);
        while (key.endsWith(u' '))
            key.chop(1);
    }
    for (QChar &c : key) {
        if (c.unicode() < 128)
            c = c.toLower();
    }
    return key;
}

// The collation keys of a row's ordered columns.
QString orderKey(const QString &row, const std::vector<int> &columns)
{
    QStringList keys;
    for (int c : columns)
        keys << collationKey(row.section(kBetweenValues, c, c));
    return keys.join(kBetweenValues);
}

// A row with each value as the collation sees it.
QString collationKeys(const QString &row)
{
    QStringList keys;
    for (const QString &value : row.split(kBetweenValues))
        keys << collationKey(value);
    return keys.join(kBetweenValues);
}

bool sameRows(const Statement &s, QStringList a, QStringList b)
{
    // Ordered statements compare exactly, row by row, including case and spaces.
    if (s.ordered)
        return a == b;
    if (a.size() != b.size())
        return false;
    // Row i must match in its ordering columns, under the collation, on both sides. Rows may
    // therefore change places only among ties before the sort below.
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (orderKey(a[i], s.orderedBy) != orderKey(b[i], s.orderedBy))
            return false;
    }
    if (!s.exactTexts) {
        for (QStringList *rows : {&a, &b}) {
            for (QString &row : *rows)
                row = collationKeys(row);
        }
    }
    // After sorting, the lists compare as multisets: a duplicated row must appear twice on both
    // sides.
    a.sort();
    b.sort();
    return a == b;
}

bool same(const Statement &s, const Outcome &a, const Outcome &b)
{
    if (!a.error.isEmpty() || !b.error.isEmpty())
        return !a.error.isEmpty() && !b.error.isEmpty() && failure(a.error) == failure(b.error);
    return a.columns == b.columns && sameRows(s, a.rows, b.rows);
}

QString shown(const Outcome &o)
{
    if (!o.error.isEmpty())
        return QStringLiteral("error: ") + o.error;
    return o.columns.join(u'|') + QStringLiteral("\n  ") + o.rows.join(QStringLiteral("\n  ")).replace(kBetweenValues, u'|');
}

} // namespace

// Uses /dev/shm when it is writable, else the temp path. QTemporaryDir fills in the Xs and removes
// the directory when it is destroyed.
ScratchDir::ScratchDir()
    : QTemporaryDir((QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath())
                    + QStringLiteral("/kestrova-diff-XXXXXX"))
{
}

RewriteDifferential::RewriteDifferential(const QString &dataDir)
    : m_dataDir(dataDir), m_rewriting(std::make_unique<TsqlEngine>(dataDir)),
      m_asWritten(std::make_unique<TsqlEngine>(dataDir, 0, tsql::CompileOptions::withoutRewrites())),
      m_since(QDateTime::currentDateTime().addSecs(-1))
{
    for (const Rewrite &r : kRewrites)
        m_alone.push_back(std::make_unique<TsqlEngine>(dataDir, 0, r.alone));
}

RewriteDifferential::~RewriteDifferential() = default;

QString RewriteDifferential::difference(const Statement &s)
{
    Outcome both[2];
    if (!s.writes) {
        // Statements that only read share the one store, with no copies made.
        both[0] = outcomeOf(*m_rewriting, s.batch, true, m_since);
        both[1] = outcomeOf(*m_asWritten, s.batch, true, m_since);
    } else {
        for (int way = 0; way < 2; ++way) {
            // Each way works on its own copy, so the first way's writes cannot change what the
            // second way sees.
            ScratchDir copy;
            random_store::copyStore(m_dataDir, copy.path());
            TsqlEngine engine(copy.path(), 0, way == 0 ? tsql::CompileOptions{} : tsql::CompileOptions::withoutRewrites());
            // When an after batch exists, its rows and error are appended, so a difference in what
            // it reads back also counts.
            both[way] = outcomeOf(engine, s.batch, s.after.isEmpty(), m_since);
            if (!s.after.isEmpty()) {
                const Outcome after = outcomeOf(engine, s.after, true, m_since);
                both[way].rows << after.rows;
                both[way].error += after.error;
            }
        }
    }
    if (same(s, both[0], both[1]))
        return {};
    // An empty string means the two ways agreed.
    return QStringLiteral("%1\n-- every rewrite on:\n%2\n-- every rewrite off:\n%3").arg(s.batch, shown(both[0]), shown(both[1]));
}

QStringList RewriteDifferential::rewritesActing(const Statement &s)
{
    const auto emitted = [&](TsqlEngine &engine) {
        QStringList sql;
        try {
            for (const tsql::StatementPlan &plan : engine.explain(s.batch))
                sql << plan.sql;
        } catch (const BatchError &) {
            // Not compiled: as written, then.
        }
        return sql;
    };
    const QStringList asWritten = emitted(*m_asWritten);
    QStringList acting;
    for (size_t i = 0; i < m_alone.size(); ++i) {
        // A rewrite counts as acting when its engine emits different SQL, or a different number of
        // plans, than the engine without rewrites.
        if (emitted(*m_alone[i]) != asWritten)
            acting << QLatin1String(kRewrites[i].name);
    }
    return acting;
}

QStringList rewriteNames()
{
    QStringList names;
    for (const Rewrite &r : kRewrites)
        names << QLatin1String(r.name);
    return names;
}

std::vector<Statement> corpus()
{
    const QDir dir(QStringLiteral(KESTROVA_DIFFERENTIAL_CORPUS));
    std::vector<Statement> out;
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        // Files that cannot be opened are skipped; the rest load in name order.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        Statement s;
        s.batch = QString::fromUtf8(file.readAll());
        // Anything not classed as Reads counts as writing, so difference runs it on copies.
        s.writes = tsql::accessOf(s.batch) != BatchAccess::Reads;
        out.push_back(s);
    }
    return out;
}

} // namespace differential
