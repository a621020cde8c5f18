#include "reports/export_name.h"

#include <QStringList>

namespace report {

namespace {

// Bytes of UTF-8 a name may take: file systems allow 255, and the suffix
// and a save file's temporary ending need room beside it.
constexpr qsizetype max_stem_bytes = 200;

QString file_name_part(const QString &text)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString part;
    for (const QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f && !refused.contains(c))
            part += c;
    return part.trimmed();
}

QString cut_to_bytes(const QString &text, qsizetype max_bytes)
{
    QString cut;
    qsizetype bytes = 0;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(at, length);
        bytes += character.toUtf8().size();
        if (bytes > max_bytes)
            break;
        cut += character;
        at += length;
    }
    return cut;
}

} // namespace

QString export_file_stem(const QString &report_title, const QString &rule_year, const QString &unit,
                         const QString &program)
{
    QStringList parts;
    for (const QString &text : {report_title, rule_year, unit, program})
        if (const QString part = file_name_part(text); !part.isEmpty())
            parts << part;
    QString stem = cut_to_bytes(parts.join(u'_'), max_stem_bytes);
    while (stem.endsWith(u'_') || stem.endsWith(u' '))
        stem.chop(1); // a cut right after a separator
    return stem;
}

} // namespace report
