#include "server/schema/schema_scripts.h"

#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

namespace {

const char *const kDdlFiles[] = {"academic.sql", "velmcc_db.sql", "velm_dbase.sql"};
const char *const kSeedFiles[] = {"demo_seed_academic.sql", "demo_seed_velmcc_db.sql",
                                  "demo_seed_velm_dbase.sql"};

QString read_script(const char *name)
{
    QFile file(QStringLiteral(":/schema/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("embedded schema script missing: ") + name);
    return QString::fromUtf8(file.readAll());
}

bool holds_only_comments(const QString &batch)
{
    const QStringList lines = batch.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString text = line.trimmed();
        if (!text.isEmpty() && !text.startsWith(QLatin1String("--")))
            return false;
    }
    return true;
}

// The name a DDL batch of our own scripts creates; every batch there is one
// CREATE TABLE, after optional comment lines.
QString created_table(const QString &batch, const char *file)
{
    static const QRegularExpression create(
        QStringLiteral(R"(^\s*CREATE\s+TABLE\s+([A-Za-z_][\w.]*)\s*\()"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = create.match(batch);
    if (!match.hasMatch())
        throw std::runtime_error(std::string("a batch of ") + file + " is not one CREATE TABLE");
    return match.captured(1);
}

} // namespace

QStringList split_sql_batches(const QString &script)
{
    QStringList batches;
    QStringList current;
    const auto flush = [&] {
        const QString batch = current.join(QLatin1Char('\n'));
        if (!holds_only_comments(batch))
            batches.append(batch);
        current.clear();
    };
    QString text = script;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0)
            flush();
        else
            current.append(line);
    }
    flush();
    return batches;
}

QList<SchemaTable> schema_tables()
{
    QList<SchemaTable> tables;
    for (const char *file : kDdlFiles) {
        const QStringList batches = split_sql_batches(read_script(file));
        for (const QString &batch : batches)
            tables.append({created_table(batch, file), batch});
    }
    return tables;
}

QStringList demo_seed_batches()
{
    QStringList batches;
    for (const char *file : kSeedFiles)
        batches += split_sql_batches(read_script(file));
    return batches;
}
