/*
 * Strips only U+0020 from the ends by moving an index; an all-space text becomes empty, and
 * AllTrim trims the right end before the left.
 */
#include "text/text_trim.h"

namespace {
constexpr QChar space = u' ';
}

QString RTrim(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == space)
        --end;
    return text.left(end);
}

QString LTrim(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == space)
        ++start;
    return text.mid(start);
}

QString AllTrim(const QString &text)
{
    return LTrim(RTrim(text));
}
