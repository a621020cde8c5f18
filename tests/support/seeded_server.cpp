/*
 * Gives each test a running server over its own copy of one seeded data directory. seeded_template
 * builds that directory once per process through init, the demo seed and the demo accounts. Each
 * SeededServer copies it into its server's directory before starting, and reset stops the server,
 * wipes the files, copies again and restarts. query runs a batch through the server's sql command
 * and parses the tab-separated output into columns and rows.
 */
#include "tests/support/seeded_server.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <stdexcept>

namespace {

// The seeded directory, made on first use and kept until the process ends.
const ServerProcess &seeded_template()
{
    static std::unique_ptr<ServerProcess> seed;
    // The pointer is set only after every step succeeds, so a throw leaves it empty and the next
    // call builds the directory again.
    if (!seed) {
        auto made = std::make_unique<ServerProcess>();
        made->init();
        made->seedDemo();
        for (const QString &account : SeededServer::demoAccounts())
            made->addAccount(account, SeededServer::demoPassword());
        seed = std::move(made);
    }
    return *seed;
}

void copy_tree(const QString &from, const QString &to)
{
    const QDir source(from);
    QDirIterator files(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy does not overwrite an existing file, hence the removal first.
        QFile::remove(target);
        if (!QFile::copy(file, target))
            throw std::runtime_error(QStringLiteral("cannot copy %1 to %2").arg(file, target).toStdString());
    }
}

// A cell of the sql command's output: tabs, line breaks and backslashes
// inside a value come escaped.
QString unescape_cell(const QString &cell)
{
    QString text;
    text.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        // A backslash as the last character has nothing to escape and is kept as it is.
        if (cell[i] != QLatin1Char('\\') || i + 1 == cell.size()) {
            text += cell[i];
            continue;
        }
        switch (cell[++i].unicode()) {
        case 't': text += QLatin1Char('\t'); break;
        case 'n': text += QLatin1Char('\n'); break;
        case 'r': text += QLatin1Char('\r'); break;
        // Any other escaped character is kept without its backslash, so a doubled backslash
        // becomes one.
        default: text += cell[i];
        }
    }
    return text;
}

QStringList split_row(const QString &line)
{
    // Splitting happens on raw tabs first; escaped tabs still carry their backslash here, so they
    // cannot split a value.
    QStringList cells = line.split(QLatin1Char('\t'));
    for (QString &cell : cells)
        cell = unescape_cell(cell);
    return cells;
}

void clear_files(const QString &dir)
{
    QDirIterator files(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        QFile::remove(files.next());
}

} // namespace

const QStringList &SeededServer::demoAccounts()
{
    static const QStringList accounts = {QStringLiteral("office"), QStringLiteral("prog"), QStringLiteral("dept"),
                                         QStringLiteral("norole"), QStringLiteral("mixed"), QStringLiteral("left"),
                                         QStringLiteral("ghost")};
    return accounts;
}

SeededServer::SeededServer(const QStringList &serveOptions)
    : m_server(std::make_unique<ServerProcess>()), m_serveOptions(serveOptions)
{
    copySeed();
    m_server->start(m_serveOptions);
}

void SeededServer::copySeed()
{
    copy_tree(seeded_template().dataDir(), dataDir());
}

void SeededServer::reset()
{
    // The server stops before its files are removed and replaced.
    m_server->stop();
    clear_files(dataDir()); // also the write-ahead logs of the old rows
    copySeed();
    m_server->start(m_serveOptions);
}

SeededServer::Rows SeededServer::query(const QString &batch) const
{
    const ServerProcess::Outcome outcome = m_server->sql(batch);
    if (outcome.exitCode != 0)
        throw std::runtime_error(QStringLiteral("the batch failed: %1\n%2").arg(outcome.err.trimmed(), batch).toStdString());
    QStringList lines = outcome.out.split(QLatin1Char('\n'));
    // Output ending in a line break leaves an empty last element, which would otherwise become a
    // row with one empty value.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    Rows result;
    if (lines.isEmpty())
        return result; // no result set
    // The first line holds the column names: output "id\tname\n1\tA\n" gives columns id and name
    // and one row, 1 and A.
    result.columns = split_row(lines.takeFirst());
    for (const QString &line : lines)
        result.rows.append(split_row(line));
    return result;
}

QStringList SeededServer::column(const QString &batch) const
{
    QStringList values;
    for (const QStringList &row : query(batch).rows)
        values.append(row.value(0));
    return values;
}
