#include "server/schema/schema_scripts.h"

#include <QFile>
#include <stdexcept>

namespace {

QString read_resource(const QString &name)
{
    QFile file(QStringLiteral(":/schema/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("embedded schema script missing: " + name.toStdString());
    return QString::fromUtf8(file.readAll());
}

QList<SchemaScript> load_scripts(const QStringList &names)
{
    QList<SchemaScript> scripts;
    for (const QString &name : names)
        scripts.append({name, split_sql_batches(read_resource(name))});
    return scripts;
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

QList<SchemaScript> schema_ddl_scripts()
{
    return load_scripts({QStringLiteral("academic.sql"), QStringLiteral("velmcc_db.sql"),
                         QStringLiteral("velm_dbase.sql")});
}

QList<SchemaScript> demo_seed_scripts()
{
    return load_scripts({QStringLiteral("demo_seed_academic.sql"),
                         QStringLiteral("demo_seed_velmcc_db.sql"),
                         QStringLiteral("demo_seed_velm_dbase.sql")});
}
