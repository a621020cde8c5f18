/*
 * Moves Values between SQLite and the interpreter and carries out T-SQL's conversions. fromSqlite,
 * fromColumn and bind map value kinds to SQLite storage classes, with text held as UTF-8. display
 * and columnDisplay format numbers through the wire text helpers. The convert namespace implements
 * casts to int, float, text and datetime with SQL Server's range checks and error texts. A
 * datetime travels as normalized text, yyyy-mm-dd hh:mm:ss.zzz, rounded to 1/300-second ticks.
 * toType dispatches on the target kind, and converts wraps it to test a cast without throwing;
 * dateTimeText renders a datetime text in the numbered CONVERT styles.
 */
#include "server/tsql/value.h"

#include "server/batch_executor.h"
#include "server/tsql/errors.h"
#include "wire/value_text.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <sqlite3.h>

namespace tsql {

Value Value::fromSqlite(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return integer(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return floating(sqlite3_value_double(v));
    case SQLITE_NULL:
        return null();
    default:
        // Text and blob values both land here and are read as UTF-8 text.
        return fromUtf8(QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    }
}

Value Value::fromColumn(sqlite3_stmt *statement, int column)
{
    return fromSqlite(sqlite3_column_value(statement, column));
}

void Value::bind(sqlite3_stmt *statement, int index) const
{
    switch (kind) {
    case Null:
        sqlite3_bind_null(statement, index);
        break;
    case Int:
        sqlite3_bind_int64(statement, index, i);
        break;
    case Float:
        sqlite3_bind_double(statement, index, f);
        break;
    case Text:
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so this Value may be destroyed before the
        // statement steps.
        sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
}

std::optional<QString> Value::display() const
{
    switch (kind) {
    case Null:
        return std::nullopt;
    case Int:
        return wire::integer_text(i);
    case Float:
        return wire::float_text(f);
    case Text:
        return QString::fromUtf8(text);
    }
    return std::nullopt;
}

// Gives the same text as fromColumn followed by display, without building a Value.
std::optional<QString> columnDisplay(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return wire::integer_text(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return wire::float_text(sqlite3_column_double(statement, column));
    case SQLITE_NULL:
        return std::nullopt;
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    }
}

namespace convert {

namespace {

// The int bounds are held in 64 bits, so overflow checks on qint64 values compare without
// wrapping.
constexpr qint64 kIntMin = std::numeric_limits<qint32>::min();
constexpr qint64 kIntMax = std::numeric_limits<qint32>::max();

QString trimmedBlanks(const QString &s)
{
    int from = 0;
    int to = s.size();
    // Only space, tab, CR and LF count as blanks.
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (from < to && blank(s[from]))
        ++from;
    while (to > from && blank(s[to - 1]))
        --to;
    return s.mid(from, to - from);
}

struct DateParts {
    // The defaults are 1900-01-01 00:00:00.000: the base from which numbers count days, and what
    // empty text means.
    int year = 1900, month = 1, day = 1, hour = 0, minute = 0, second = 0, msec = 0;
};

std::optional<DateParts> parseDate(const QString &text)
{
    // Accepts a four-digit year, then month and day split by '-', '/' or '.', or all eight digits
    // run together. An optional time follows spaces or 'T': hour:minute, then optional seconds,
    // then up to three fraction digits after '.' or ':'.
    static const QRegularExpression withSeparators(QStringLiteral(
        "^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T]+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:[.:](\\d{1,3}))?)?)?$"));
    static const QRegularExpression compact(QStringLiteral(
        "^(\\d{4})(\\d{2})(\\d{2})(?:[ T]+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:[.:](\\d{1,3}))?)?)?$"));
    const QString t = trimmedBlanks(text);
    QRegularExpressionMatch m = withSeparators.match(t);
    if (!m.hasMatch())
        m = compact.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    DateParts p;
    p.year = m.captured(1).toInt();
    p.month = m.captured(2).toInt();
    p.day = m.captured(3).toInt();
    if (m.capturedLength(4)) {
        p.hour = m.captured(4).toInt();
        p.minute = m.captured(5).toInt();
    }
    if (m.capturedLength(6))
        p.second = m.captured(6).toInt();
    if (m.capturedLength(7))
        p.msec = m.captured(7).leftJustified(3, u'0').toInt();
    // Impossible dates such as day 31 of a 30-day month, or hour 24, make the text unparseable
    // rather than out of range.
    if (!QDate::isValid(p.year, p.month, p.day) || !QTime::isValid(p.hour, p.minute, p.second, p.msec))
        return std::nullopt;
    return p;
}

// What a datetime holds: 1753-01-01 to 9999-12-31, after rounding to ticks.
bool inDateTimeRange(const DateParts &p)
{
    // Only the year needs checking, because parts come from valid QDate values.
    return p.year >= 1753 && p.year <= 9999;
}

DateParts partsOf(const QDateTime &at)
{
    DateParts p;
    p.year = at.date().year();
    p.month = at.date().month();
    p.day = at.date().day();
    p.hour = at.time().hour();
    p.minute = at.time().minute();
    p.second = at.time().second();
    p.msec = at.time().msec();
    return p;
}

// A datetime holds time in steps of 1/300 s: .998 reads back as .997 and
// .999 as the next second.
DateParts roundedToTicks(const DateParts &p)
{
    // For example, 998 ms gives tick 299, and (2990+1)/3 gives 997 ms. 999 ms gives tick 300,
    // which gives 1000 ms, and 5 ms gives 7 ms.
    const int ticks = (p.msec * 3 + 5) / 10;
    const int msec = (ticks * 10 + 1) / 3;
    if (msec == p.msec)
        return p;
    // Rebuilding from whole seconds and adding the rounded milliseconds lets 1000 ms carry into
    // the next second, minute or day. UTC avoids daylight-saving gaps.
    return partsOf(QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second), Qt::UTC).addMSecs(msec));
}

QString normalized(const DateParts &unrounded)
{
    const DateParts p = roundedToTicks(unrounded);
    return QStringLiteral("%1-%2-%3 %4:%5:%6.%7")
        .arg(p.year, 4, 10, QChar(u'0'))
        .arg(p.month, 2, 10, QChar(u'0'))
        .arg(p.day, 2, 10, QChar(u'0'))
        .arg(p.hour, 2, 10, QChar(u'0'))
        .arg(p.minute, 2, 10, QChar(u'0'))
        .arg(p.second, 2, 10, QChar(u'0'))
        .arg(p.msec, 3, 10, QChar(u'0'));
}

// A datetime moved by a number of days, which may hold a fraction; SQL
// Server's overflow error when the result leaves the datetime range. Days
// beyond the range's whole span are refused before any conversion.
QString movedByDays(const DateParts &from, double days)
{
    // Checking the span before llround keeps the millisecond count far inside 64 bits (3.1e6 days
    // is about 2.7e14 ms), and rejects NaN and infinities.
    constexpr double span = 3'100'000; // more days than 1753-01-01 to 9999-12-31
    if (!std::isfinite(days) || std::fabs(days) > span)
        throw BatchError(dateTimeOverflow());
    const QDateTime start(QDate(from.year, from.month, from.day), QTime(from.hour, from.minute, from.second, from.msec),
                          Qt::UTC);
    // Fractions of a day become milliseconds: 0.5 adds 43,200,000 ms, which is twelve hours.
    const DateParts moved = roundedToTicks(partsOf(start.addMSecs(std::llround(days * 86400000.0))));
    if (!inDateTimeRange(moved))
        throw BatchError(dateTimeOverflow());
    return normalized(moved);
}

} // namespace

int cp950Length(const QString &text)
{
    int bytes = 0;
    for (QChar c : text)
        bytes += c.unicode() < 0x80 ? 1 : 2;
    return bytes;
}

Value checkInt(const Value &v)
{
    // Only Int values are checked; every other kind passes unchanged.
    if (v.kind == Value::Int && (v.i < kIntMin || v.i > kIntMax))
        throw BatchError(intOverflow());
    return v;
}

Value toInt(const Value &v)
{
    switch (v.kind) {
    case Value::Null:
        return v;
    case Value::Int:
        return checkInt(v);
    case Value::Float: {
        // Truncates toward zero, so 2.9 gives 2 and -2.9 gives -2. NaN fails both comparisons and
        // is reported as an overflow.
        const double t = std::trunc(v.f);
        if (!(t >= double(kIntMin) && t <= double(kIntMax)))
            throw BatchError(intOverflow());
        return Value::integer(qint64(t));
    }
    case Value::Text:
        break;
    }
    const QString original = QString::fromUtf8(v.text);
    const QString t = trimmedBlanks(original);
    int i = 0;
    bool negative = false;
    // The sign is optional. A blank text, or a bare sign, has no digits and converts to 0.
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        negative = t[i++] == u'-';
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        // isDigit alone would accept non-ASCII digits. A decimal point also fails here, so "1.5"
        // is a conversion error, not 1.
        if (!t[i].isDigit() || t[i].unicode() > 0x7f)
            throw BatchError(conversionToInt(QStringLiteral("varchar"), original));
        value = value * 10 + (t[i].unicode() - u'0');
        // Accumulation may reach kIntMax + 1, so "-2147483648" is accepted. Stopping there also
        // keeps a long digit string from overflowing 64 bits.
        if (value > kIntMax + 1)
            throw BatchError(QStringLiteral("The conversion of the varchar value '%1' overflowed an int column.").arg(original));
    }
    if (negative)
        value = -value;
    // Catches the positive 2147483648 that the loop let through for the negative case.
    if (value > kIntMax)
        throw BatchError(QStringLiteral("The conversion of the varchar value '%1' overflowed an int column.").arg(original));
    return Value::integer(value);
}

Value toFloat(const Value &v)
{
    switch (v.kind) {
    case Value::Null:
    case Value::Float:
        return v;
    case Value::Int:
        return Value::floating(double(v.i));
    case Value::Text:
        break;
    }
    const QString t = trimmedBlanks(QString::fromUtf8(v.text));
    // A blank text converts to 0.0 instead of failing.
    if (t.isEmpty())
        return Value::floating(0);
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw BatchError(conversionToFloat(QStringLiteral("varchar")));
    return Value::floating(d);
}

Value toText(const Value &v)
{
    // NULL and text pass through unchanged; only numbers are formatted.
    if (v.kind == Value::Int || v.kind == Value::Float)
        return Value::fromText(*v.display());
    return v;
}

Value toDateTime(const Value &v)
{
    switch (v.kind) {
    case Value::Null:
        return v;
    case Value::Int:
    case Value::Float:
        // Numbers count days from 1900-01-01.
        return Value::fromText(movedByDays(DateParts(), v.kind == Value::Int ? double(v.i) : v.f));
    case Value::Text:
        break;
    }
    const QString text = QString::fromUtf8(v.text);
    // An empty text is the first day of 1900, as the server reads it.
    if (trimmedBlanks(text).isEmpty())
        return Value::fromText(normalized(DateParts()));
    const std::optional<DateParts> parts = parseDate(text);
    if (!parts)
        throw BatchError(conversionToDatetime());
    const DateParts rounded = roundedToTicks(*parts);
    // A year out of range after parsing raises the out-of-range error; arithmetic that overflows
    // raises dateTimeOverflow instead.
    if (!inDateTimeRange(rounded))
        throw BatchError(dateTimeOutOfRange());
    return Value::fromText(normalized(rounded));
}

QString addDays(const QString &dateTime, double days)
{
    // The input must parse like any datetime text, otherwise the conversion error is raised.
    const std::optional<DateParts> from = parseDate(dateTime);
    if (!from)
        throw BatchError(conversionToDatetime());
    return movedByDays(*from, days);
}

Value fitText(const Value &v, int length, bool fixed, bool strict)
{
    if (v.kind == Value::Null)
        return v;
    const Value asText = toText(v);
    // Max-length targets are never cut or padded.
    if (length < 0)
        return asText;
    QString s = QString::fromUtf8(asText.text);
    int bytes = 0;
    int keep = 0;
    while (keep < s.size()) {
        // A two-byte character that would straddle the limit is dropped whole: "a" followed by a
        // CJK character fits varchar(2) as just "a".
        const int width = s[keep].unicode() < 0x80 ? 1 : 2;
        if (bytes + width > length)
            break;
        bytes += width;
        ++keep;
    }
    if (keep < s.size()) {
        // In strict mode only trailing spaces may be cut: "abc  " fits varchar(3), but "abcd"
        // throws.
        if (strict) {
            for (int i = keep; i < s.size(); ++i) {
                if (s[i] != u' ')
                    throw BatchError(wouldTruncate());
            }
        }
        s.truncate(keep);
    }
    // Fixed types are padded with spaces up to the byte length: "ab" into char(5) gives "ab" plus
    // three spaces.
    if (fixed && bytes < length)
        s += QString(length - bytes, u' ');
    return Value::fromText(s);
}

Value toType(const Value &v, const SqlType &type, bool strict)
{
    switch (type.kind) {
    case SqlType::Int:
    // A bit is converted like an int.
    case SqlType::Bool:
        return toInt(v);
    case SqlType::Float:
        return toFloat(v);
    case SqlType::Text:
        return fitText(v, type.length, type.fixed, strict);
    case SqlType::DateTime:
        return toDateTime(v);
    case SqlType::Null:
        return v;
    }
    return v;
}

bool converts(const Value &v, const SqlType &type)
{
    try {
        // Non-strict, so text truncation never makes a conversion fail here; only a BatchError
        // counts as failure.
        toType(v, type, false);
        return true;
    } catch (const BatchError &) {
        return false;
    }
}

QString normalizedDateTime(const QDateTime &value)
{
    // The value is rounded to ticks like any other datetime.
    return normalized(partsOf(value));
}

QString dateTimeText(const QString &text, int style)
{
    // The input is parsed but not rounded, so the milliseconds print as given.
    const std::optional<DateParts> parsed = parseDate(text);
    if (!parsed)
        throw BatchError(conversionToDatetime());
    const DateParts &p = *parsed;
    // two keeps the last two digits, so a year such as 1998 prints as 98.
    auto two = [](int n) { return QStringLiteral("%1").arg(n % 100, 2, 10, QChar(u'0')); };
    auto four = [](int n) { return QStringLiteral("%1").arg(n, 4, 10, QChar(u'0')); };
    auto three = [](int n) { return QStringLiteral("%1").arg(n, 3, 10, QChar(u'0')); };
    const QString time = two(p.hour) + u':' + two(p.minute) + u':' + two(p.second);
    switch (style) {
    case 0:
    case 100: {
        static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        // Hour 0 prints as 12 AM, and hour 13 as 1 PM; day and hour are padded with spaces, not
        // zeros.
        const int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
        return QStringLiteral("%1 %2 %3 %4:%5%6")
            .arg(QLatin1String(months[p.month - 1]))
            .arg(p.day, 2, 10, QChar(u' '))
            .arg(four(p.year))
            .arg(hour12, 2, 10, QChar(u' '))
            .arg(two(p.minute))
            .arg(p.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
    }
    case 1:
        return two(p.month) + u'/' + two(p.day) + u'/' + two(p.year);
    case 101:
        return two(p.month) + u'/' + two(p.day) + u'/' + four(p.year);
    case 11:
        return two(p.year) + u'/' + two(p.month) + u'/' + two(p.day);
    case 111:
        return four(p.year) + u'/' + two(p.month) + u'/' + two(p.day);
    case 12:
        return two(p.year) + two(p.month) + two(p.day);
    case 112:
        return four(p.year) + two(p.month) + two(p.day);
    case 8:
    case 108:
        return time;
    case 20:
    case 120:
        return four(p.year) + u'-' + two(p.month) + u'-' + two(p.day) + u' ' + time;
    case 21:
    case 121:
        return four(p.year) + u'-' + two(p.month) + u'-' + two(p.day) + u' ' + time + u'.' + three(p.msec);
    case 23:
        return four(p.year) + u'-' + two(p.month) + u'-' + two(p.day);
    default:
        // Any style not listed raises SQL Server's invalid-style error.
        throw BatchError(QStringLiteral("%1 is not a valid style number when converting from datetime to a character string.").arg(style));
    }
}

} // namespace convert

} // namespace tsql
