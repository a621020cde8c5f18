#include "server/admin_arguments.h"
#include "server/tsql/tsql_engine.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

// One value per cell: tabs and line breaks inside a value are written as \t,
// \n and \r (a backslash as \\), so every row stays one line.
QString cell(const std::optional<QString> &value)
{
    if (!value)
        return QStringLiteral("NULL");
    QString text;
    text.reserve(value->size());
    for (QChar c : *value) {
        switch (c.unicode()) {
        case '\t': text += QStringLiteral("\\t"); break;
        case '\n': text += QStringLiteral("\\n"); break;
        case '\r': text += QStringLiteral("\\r"); break;
        case '\\': text += QStringLiteral("\\\\"); break;
        default: text += c;
        }
    }
    return text;
}

void printLine(const QStringList &cells)
{
    const QByteArray line = cells.join(QLatin1Char('\t')).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
}

} // namespace

// sql --data DIR: runs one batch read from stdin like an open request and
// prints every result set as tab-separated text with a header row, a blank
// line between two result sets. A failed statement, or output that could not
// be written, ends with the reason on stderr and exit status 1.
int command_sql(const AdminArguments &args)
{
    args.allowOnly({QStringLiteral("data")});
    if (!args.positional.isEmpty())
        throw UsageError(QStringLiteral("sql reads its batch from stdin and takes no other words."));
    const QString dataDir = args.dataDir();
    if (!QFileInfo(dataDir).isDir()) {
        std::fprintf(stderr, "The data directory %s does not exist: run init first.\n", qPrintable(dataDir));
        return 1;
    }
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Cannot read the batch from stdin.\n");
        return 1;
    }
    const QString batch = QString::fromUtf8(input.readAll());
    int printed = 0;
    const auto print = [&](const QStringList &columns, const QList<QList<std::optional<QString>>> &rows) {
        if (printed++ > 0)
            std::fputc('\n', stdout);
        printLine(columns);
        for (const auto &row : rows) {
            QStringList cells;
            for (const auto &value : row)
                cells << cell(value);
            printLine(cells);
        }
    };
    int status = 0;
    try {
        TsqlEngine engine(dataDir);
        engine.runEach(batch, print);
    } catch (const BatchError &e) {
        std::fprintf(stderr, "%s\n", e.text().toUtf8().constData());
        status = 1;
    }
    // A result that could not be written in full (a full disk) fails as well.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "Cannot write the result to stdout.\n");
        status = 1;
    }
    return status;
}
