/*
 * Builds a template's bands and finds its parts: bands are searched in the order they were added,
 * objects band by band, and the first match is returned.
 */
#include "reports/report_template.h"

#include <stdexcept>

namespace report {

TextObject &Band::add(const TextObject &object)
{
    // A deque keeps earlier objects in place, so references already handed out stay valid.
    return objects.emplace_back(object);
}

Band &ReportTemplate::add_band(BandKind kind, const QString &name, double height)
{
    Band &band = m_bands.emplace_back();
    band.kind = kind;
    band.name = name;
    band.height = height;
    return band;
}

const Band *ReportTemplate::band(BandKind kind) const
{
    for (const Band &band : m_bands)
        if (band.kind == kind)
            return &band;
    return nullptr;
}

Band *ReportTemplate::band(BandKind kind)
{
    return const_cast<Band *>(std::as_const(*this).band(kind));
}

TextObject &ReportTemplate::find(const QString &name)
{
    return const_cast<TextObject &>(std::as_const(*this).find(name));
}

const TextObject &ReportTemplate::find(const QString &name) const
{
    for (const Band &band : m_bands)
        for (const TextObject &object : band.objects)
            if (object.name == name)
                return object;
    // Reaching here means no band holds the name; the message carries it.
    throw std::out_of_range("the report has no object named " + name.toStdString());
}

} // namespace report
