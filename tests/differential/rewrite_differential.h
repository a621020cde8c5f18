// The one differential check of the rewrites of queries: a statement runs on
// the engine with every rewrite on and on the engine with every rewrite off
// (the statement as written), over the same data set, and must give the
// same outcome. The suite runs it on the client statements, the committed
// corpus and generated query shapes (tests/server); the libFuzzer target
// runs it on whatever its inputs become.
#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

class TsqlEngine;

namespace differential {

// A statement to run both ways, and what of its rows' order counts.
struct Statement {
    QString batch;
    QString after;              // a query whose rows show what the batch wrote
    bool writes = false;        // each way runs it on a copy of the data set of its own
    bool ordered = false;       // the rows' whole order counts, as the client shows them
    std::vector<int> orderedBy; // else the order of these columns counts, under the collation
    // Texts compare as they are, not only under the collation: the statement
    // decides which of the texts the collation counts as equal it shows. Not
    // so where DISTINCT, UNION or GROUP BY keep the first of equal texts in
    // an order that is the plan's (rows of a derived table of a join).
    bool exactTexts = false;
};

// A directory for a data set or a copy of one: in memory where the system
// offers it, since statements that write run on copies of their own.
class ScratchDir : public QTemporaryDir {
public:
    ScratchDir();
};

// The two engines over one data set.
class RewriteDifferential {
public:
    explicit RewriteDifferential(const QString &dataDir);
    ~RewriteDifferential();

    // How the two outcomes of the statement differ; empty when they agree.
    // Rows compare as the statement's order says, and their texts as it
    // says (exactTexts); errors on both sides agree
    // when they name the same failure, whatever value a failed conversion
    // names and whichever conversion failed first: which row fails first
    // depends on the plan, as it may between plans in SQL Server. An error on
    // one side only is a difference.
    QString difference(const Statement &statement);

    // The rewrites that act on the statement, each on its own: the names of
    // those that emit other SQL than the statement as written.
    QStringList rewritesActing(const Statement &statement);

private:
    QString m_dataDir;
    std::unique_ptr<TsqlEngine> m_rewriting;
    std::unique_ptr<TsqlEngine> m_asWritten;
    std::vector<std::unique_ptr<TsqlEngine>> m_alone; // one rewrite on, as kRewrites lists them
    const QDateTime m_since; // getdate() of a statement that writes is later
};

// The names of the rewrites, as rewritesActing gives them.
QStringList rewriteNames();

// The committed inputs: batches that once told the two apart, or come close
// to what a rewrite must leave alone.
std::vector<Statement> corpus();

} // namespace differential
