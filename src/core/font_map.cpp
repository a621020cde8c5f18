/*
 * Builds a QFont for a requested family: a case-insensitive lookup in a fixed table swaps in an
 * installed family and weight, then a CJK face is added as fallback.
 */
#include "core/font_map.h"

#include <QStringList>

#include <array>

namespace {

struct FontMapping {
    QString requested;
    QString installed;
    QFont::Weight weight;
};

const std::array<FontMapping, 4> font_table = {{
    {QStringLiteral("標楷體"), QStringLiteral("Noto Serif CJK TC"), QFont::Normal},
    {QStringLiteral("細明體"), QStringLiteral("Noto Serif CJK TC"), QFont::Normal},
    {QStringLiteral("新細明體"), QStringLiteral("Noto Serif CJK TC"), QFont::Normal},
    {QStringLiteral("Arial Black"), QStringLiteral("DejaVu Sans"), QFont::Black},
}};

} // namespace

QFont mapped_font(const QString &requested_family, int point_size)
{
    QFont font(requested_family, point_size);
    for (const FontMapping &mapping : font_table) {
        // The first match wins and ends the search, so "arial black" maps the same as "Arial
        // Black".
        if (mapping.requested.compare(requested_family, Qt::CaseInsensitive) == 0) {
            font.setFamily(mapping.installed);
            // The table's weight replaces any weight the request had; for example, Arial Black
            // becomes DejaVu Sans at QFont::Black.
            font.setWeight(mapping.weight);
            break;
        }
    }
    // Chinese captions need a CJK face whichever Latin face was chosen.
    font.setFamilies(QStringList{font.family(), QStringLiteral("Noto Sans CJK TC")});
    return font;
}
