/*
 * Implements the runtime side of compiled T-SQL as SQLite callbacks on a connection. The scalar
 * tsql_ functions are plain bodies returning a Value; the call template wraps each one, answers
 * NULL when any argument is NULL, and turns a thrown BatchError into an SQLite function error that
 * fails the statement. tsql_one is an aggregate that yields the single value of a scalar subquery.
 * A collation orders text with ASCII case folded and trailing spaces ignored. LIKE compiles its
 * pattern into parts and then matches them greedily. registerFunctions puts all of these on one
 * connection, and SQLite needs them there before statements naming them are prepared.
 */
#include "server/tsql/functions.h"

#include "server/batch_executor.h"
#include "server/tsql/errors.h"
#include "server/tsql/value.h"

#include <functional>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace tsql {

namespace {

// Folds only A to Z, so a non-ASCII letter compares as written.
char32_t foldAscii(char32_t c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

QString lowerAscii(const QString &s)
{
    QString out = s;
    for (QChar &c : out) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return out;
}

// Strips only U+0020: a trailing tab or other space character is kept.
QString withoutTrailingSpaces(const QString &s)
{
    int n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.left(n);
}

// One element of a LIKE pattern.
struct PatternPart {
    enum Kind { Literal, One, Many, Set };
    Kind kind = Literal;
    char32_t ch = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;

    bool matches(char32_t c) const
    {
        if (kind == One)
            return true;
        if (kind == Literal)
            return foldAscii(c) == ch;
        bool in = false;
        const char32_t f = foldAscii(c);
        for (const auto &r : ranges) {
            if (f >= r.first && f <= r.second) {
                in = true;
                break;
            }
        }
        // Membership is flipped by negated. With [^a-c], 'b' is in the set and negated is true, so
        // the result is false.
        return in != negated;
    }
};

// No parts for a pattern with an unbalanced '[': SQL Server matches nothing
// with it, and raises no error.
std::optional<std::vector<PatternPart>> compilePattern(const std::u32string &p, char32_t escape)
{
    // When the escape character has a character after it, that character becomes a literal. An
    // escape at the very end of the pattern falls through to the other rules as if it were
    // unescaped.
    std::vector<PatternPart> parts;
    for (size_t i = 0; i < p.size(); ++i) {
        PatternPart part;
        const char32_t c = p[i];
        if (escape && c == escape && i + 1 < p.size()) {
            part.ch = foldAscii(p[++i]);
        } else if (c == '%') {
            part.kind = PatternPart::Many;
        } else if (c == '_') {
            part.kind = PatternPart::One;
        } else if (c == '[') {
            // A set runs to the first ']' after '['. A pattern like "[^0-9x]" gives negated plus
            // the ranges (0,9) and (x,x). A '-' right before the ']' is read as a literal, because
            // j+2 must stay before close.
            const size_t close = p.find(U']', i + 1);
            if (close == std::u32string::npos)
                return std::nullopt;
            part.kind = PatternPart::Set;
            size_t j = i + 1;
            if (j < close && p[j] == '^') {
                part.negated = true;
                ++j;
            }
            for (; j < close; ++j) {
                if (j + 2 < close && p[j + 1] == '-') {
                    part.ranges.emplace_back(foldAscii(p[j]), foldAscii(p[j + 2]));
                    j += 2;
                } else {
                    part.ranges.emplace_back(foldAscii(p[j]), foldAscii(p[j]));
                }
            }
            i = close;
        } else {
            part.ch = foldAscii(c);
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

// ---- calling convention for the functions ----

QString textArgument(sqlite3_value *v)
{
    // A value with no display form reads as the empty string.
    return Value::fromSqlite(v).display().value_or(QString());
}

// A conversion failure here throws BatchError, which call turns into the statement's error.
qint64 intArgument(sqlite3_value *v)
{
    return convert::toInt(Value::fromSqlite(v)).i;
}

void setResult(sqlite3_context *context, const Value &v)
{
    switch (v.kind) {
    case Value::Null:
        sqlite3_result_null(context);
        break;
    case Value::Int:
        sqlite3_result_int64(context, v.i);
        break;
    case Value::Float:
        sqlite3_result_double(context, v.f);
        break;
    case Value::Text:
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because v goes away when the callback
        // returns.
        sqlite3_result_text(context, v.text.constData(), int(v.text.size()), SQLITE_TRANSIENT);
        break;
    }
}

using Body = Value (*)(int argc, sqlite3_value **argv);

// Runs a function body: NULL in any argument gives NULL (nullPropagates),
// errors become the statement's error.
template <Body body, bool nullPropagates = true>
void call(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // Every registered function uses the default, so a NULL argument to any of them, tsql_like and
    // tsql_charindex included, gives NULL before the body runs.
    if (nullPropagates) {
        for (int i = 0; i < argc; ++i) {
            if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
                sqlite3_result_null(context);
                return;
            }
        }
    }
    try {
        setResult(context, body(argc, argv));
    } catch (const BatchError &e) {
        const QByteArray text = e.text().toUtf8();
        // The message goes to SQLite, which fails the running statement with it.
        sqlite3_result_error(context, text.constData(), int(text.size()));
    }
}

Value fnInt(int, sqlite3_value **argv)
{
    return convert::toInt(Value::fromSqlite(argv[0]));
}

Value fnFloat(int, sqlite3_value **argv)
{
    return convert::toFloat(Value::fromSqlite(argv[0]));
}

Value fnText(int, sqlite3_value **argv)
{
    return convert::toText(Value::fromSqlite(argv[0]));
}

Value fnDateTime(int, sqlite3_value **argv)
{
    return convert::toDateTime(Value::fromSqlite(argv[0]));
}

// tsql_fit(value, length, fixed, strict)
Value fnFit(int, sqlite3_value **argv)
{
    return convert::fitText(Value::fromSqlite(argv[0]), sqlite3_value_int(argv[1]), sqlite3_value_int(argv[2]) != 0,
                            sqlite3_value_int(argv[3]) != 0);
}

Value fnDateText(int, sqlite3_value **argv)
{
    return Value::fromText(convert::dateTimeText(textArgument(argv[0]), sqlite3_value_int(argv[1])));
}

Value fnIntCheck(int, sqlite3_value **argv)
{
    return convert::checkInt(Value::fromSqlite(argv[0]));
}

Value fnDivide(int, sqlite3_value **argv)
{
    const Value a = Value::fromSqlite(argv[0]);
    const Value b = Value::fromSqlite(argv[1]);
    // The zero test covers an int 0 and a float 0, and -0.0 counts as 0 too.
    if ((b.kind == Value::Int && b.i == 0) || (b.kind == Value::Float && b.f == 0))
        throw BatchError(divideByZero());
    if (a.kind == Value::Int && b.kind == Value::Int)
        return convert::checkInt(Value::integer(a.i / b.i));
    const double x = a.kind == Value::Int ? double(a.i) : a.f;
    const double y = b.kind == Value::Int ? double(b.i) : b.f;
    return Value::floating(x / y);
}

Value fnModulo(int, sqlite3_value **argv)
{
    // Both operands become ints first. The C++ % takes the sign of the dividend: -7 % 3 gives -1.
    const Value a = convert::toInt(Value::fromSqlite(argv[0]));
    const Value b = convert::toInt(Value::fromSqlite(argv[1]));
    if (b.i == 0)
        throw BatchError(divideByZero());
    return Value::integer(a.i % b.i);
}

Value fnAddDays(int, sqlite3_value **argv)
{
    // The date reaches convert::addDays as text and the day count as a double, which can be
    // fractional.
    return Value::fromText(convert::addDays(textArgument(argv[0]), sqlite3_value_double(argv[1])));
}

Value fnLen(int, sqlite3_value **argv)
{
    // Counts UTF-16 units left after trailing spaces are removed, so 'ab  ' has length 2.
    return Value::integer(withoutTrailingSpaces(textArgument(argv[0])).size());
}

Value fnLeft(int, sqlite3_value **argv)
{
    const qint64 n = intArgument(argv[1]);
    if (n < 0)
        throw BatchError(invalidLength(QStringLiteral("left")));
    // The count is clamped to INT_MAX so it fits QString::left. A count larger than the text
    // returns the whole text.
    return Value::fromText(textArgument(argv[0]).left(int(std::min<qint64>(n, INT_MAX))));
}

Value fnRight(int, sqlite3_value **argv)
{
    const qint64 n = intArgument(argv[1]);
    if (n < 0)
        throw BatchError(invalidLength(QStringLiteral("right")));
    return Value::fromText(textArgument(argv[0]).right(int(std::min<qint64>(n, INT_MAX))));
}

Value fnSubstring(int, sqlite3_value **argv)
{
    const QString s = textArgument(argv[0]);
    const qint64 start = intArgument(argv[1]);
    const qint64 length = intArgument(argv[2]);
    if (length < 0)
        throw BatchError(invalidLength(QStringLiteral("substring")));
    // Characters start .. start+length-1, counted from 1; positions before 1 take room.
    const qint64 from = std::max<qint64>(start, 1);
    const qint64 to = std::min<qint64>(start + length, qint64(s.size()) + 1);
    if (to <= from)
        return Value::fromText(QString());
    return Value::fromText(s.mid(int(from - 1), int(to - from)));
}

Value fnCharIndex(int argc, sqlite3_value **argv)
{
    const QString needle = lowerAscii(textArgument(argv[0]));
    const QString haystack = lowerAscii(textArgument(argv[1]));
    // A start below 1 counts as 1. The result is 1-based, and a miss gives indexOf -1 + 1 = 0.
    // Matching ignores ASCII case.
    qint64 start = argc > 2 ? intArgument(argv[2]) : 1;
    if (start < 1)
        start = 1;
    // An empty needle, or a start past the end of the text, finds nothing and gives 0.
    if (needle.isEmpty() || start > haystack.size())
        return Value::integer(0);
    return Value::integer(haystack.indexOf(needle, int(start - 1)) + 1);
}

Value fnLTrim(int, sqlite3_value **argv)
{
    const QString s = textArgument(argv[0]);
    int i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return Value::fromText(s.mid(i));
}

Value fnRTrim(int, sqlite3_value **argv)
{
    return Value::fromText(withoutTrailingSpaces(textArgument(argv[0])));
}

Value fnUpper(int, sqlite3_value **argv)
{
    return Value::fromText(textArgument(argv[0]).toUpper());
}

Value fnLower(int, sqlite3_value **argv)
{
    return Value::fromText(textArgument(argv[0]).toLower());
}

Value fnChar(int, sqlite3_value **argv)
{
    const qint64 code = intArgument(argv[0]);
    // Codes outside 0 to 127 give NULL rather than an error.
    if (code < 0 || code > 127)
        return Value::null();
    return Value::fromText(QString(QChar(char16_t(code))));
}

Value fnReplace(int, sqlite3_value **argv)
{
    const QString s = textArgument(argv[0]);
    const QString from = textArgument(argv[1]);
    const QString to = textArgument(argv[2]);
    // An empty search string returns the input unchanged; otherwise the loop below would never
    // advance.
    if (from.isEmpty())
        return Value::fromText(s);
    // Matches are searched in ASCII-folded copies, but the text between matches is copied from s,
    // so it keeps its case. Folding keeps the length, so the indices line up. Matches do not
    // overlap and run left to right: replace('aaa', 'aa', 'b') gives 'ba'.
    const QString folded = lowerAscii(s);
    const QString needle = lowerAscii(from);
    QString out;
    int i = 0;
    while (true) {
        const int at = folded.indexOf(needle, i);
        if (at < 0)
            break;
        out += QStringView(s).mid(i, at - i);
        out += to;
        i = at + int(needle.size());
    }
    out += QStringView(s).mid(i);
    return Value::fromText(out);
}

Value fnLike(int argc, sqlite3_value **argv)
{
    QChar escape;
    if (argc > 2) {
        const QString e = textArgument(argv[2]);
        // An empty escape string is rejected as well.
        if (e.size() != 1)
            throw BatchError(QStringLiteral("The invalid escape character \"%1\" was specified in a LIKE predicate.").arg(e));
        escape = e[0];
    }
    // Returns 1 or 0, which SQLite takes as true or false.
    return Value::integer(likeMatches(textArgument(argv[0]), textArgument(argv[1]), escape) ? 1 : 0);
}

// tsql_one(x): the one value of a subquery used as an expression; more than
// one row is an error, none gives NULL.
struct OneValue {
    // sqlite3_aggregate_context zeroes the block when it first allocates it, so rows starts at 0
    // and value starts null.
    qint64 rows;
    sqlite3_value *value;
};

void oneStep(sqlite3_context *context, int, sqlite3_value **argv)
{
    auto *state = static_cast<OneValue *>(sqlite3_aggregate_context(context, sizeof(OneValue)));
    if (!state)
        return;
    // The first row is kept and any later row is an error.
    if (state->rows++ > 0) {
        const QByteArray text = subqueryManyValues().toUtf8();
        sqlite3_result_error(context, text.constData(), int(text.size()));
        return;
    }
    // The value is duplicated because argv values live only for this step call.
    state->value = sqlite3_value_dup(argv[0]);
}

void oneFinal(sqlite3_context *context)
{
    auto *state = static_cast<OneValue *>(sqlite3_aggregate_context(context, 0));
    // With no rows, step never ran, or value was never set, and the result is NULL.
    if (!state || !state->value) {
        sqlite3_result_null(context);
        return;
    }
    // sqlite3_result_value copies the value, so freeing the duplicate afterward is fine.
    sqlite3_result_value(context, state->value);
    sqlite3_value_free(state->value);
}

// Adapts compareText to SQLite's collation callback. The lengths are byte counts, and the text
// need not end in a NUL.
int collate(void *, int aLength, const void *a, int bLength, const void *b)
{
    return compareText(static_cast<const char *>(a), aLength, static_cast<const char *>(b), bLength);
}

struct FunctionEntry {
    const char *name;
    int arguments;
    void (*function)(sqlite3_context *, int, sqlite3_value **);
};

} // namespace

// Trailing spaces are ignored and A to Z folds to lowercase. Other bytes, UTF-8 ones included,
// compare as unsigned values. 'abc ' against 'ABC' gives 0. When one text is a prefix of the
// other, the shorter sorts first: 'ab' against 'abc' gives -1.
int compareText(const char *a, int aLength, const char *b, int bLength)
{
    while (aLength > 0 && a[aLength - 1] == ' ')
        --aLength;
    while (bLength > 0 && b[bLength - 1] == ' ')
        --bLength;
    const int n = std::min(aLength, bLength);
    for (int i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z')
            y += 'a' - 'A';
        if (x != y)
            return x < y ? -1 : 1;
    }
    return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
}

bool likeMatches(const QString &value, const QString &pattern, QChar escape)
{
    // Trailing spaces come off the value only, never off the pattern.
    const std::u32string v = withoutTrailingSpaces(value).toStdU32String();
    const std::optional<std::vector<PatternPart>> compiled
        = compilePattern(pattern.toStdU32String(), escape.isNull() ? 0 : escape.unicode());
    // A pattern with an unbalanced '[' matches nothing and raises no error.
    if (!compiled)
        return false;
    const std::vector<PatternPart> &parts = *compiled;
    // Greedy match with backtracking to the last %.
    size_t vi = 0, pi = 0;
    size_t starPart = std::u32string::npos, starValue = 0;
    while (vi < v.size()) {
        if (pi < parts.size() && parts[pi].kind == PatternPart::Many) {
            starPart = pi++;
            starValue = vi;
        } else if (pi < parts.size() && parts[pi].matches(v[vi])) {
            ++pi;
            ++vi;
        } else if (starPart != std::u32string::npos) {
            pi = starPart + 1;
            vi = ++starValue;
        } else {
            return false;
        }
    }
    // Any % parts left at the end match the empty rest of the value.
    while (pi < parts.size() && parts[pi].kind == PatternPart::Many)
        ++pi;
    return pi == parts.size();
}

void registerFunctions(sqlite3 *db)
{
    static const FunctionEntry functions[] = {
        {"tsql_int", 1, call<fnInt>},
        {"tsql_float", 1, call<fnFloat>},
        {"tsql_text", 1, call<fnText>},
        {"tsql_datetime", 1, call<fnDateTime>},
        {"tsql_fit", 4, call<fnFit>},
        {"tsql_datetext", 2, call<fnDateText>},
        {"tsql_intchk", 1, call<fnIntCheck>},
        {"tsql_div", 2, call<fnDivide>},
        {"tsql_mod", 2, call<fnModulo>},
        {"tsql_adddays", 2, call<fnAddDays>},
        {"tsql_like", 2, call<fnLike>},
        {"tsql_like", 3, call<fnLike>},
        {"tsql_len", 1, call<fnLen>},
        {"tsql_left", 2, call<fnLeft>},
        {"tsql_right", 2, call<fnRight>},
        {"tsql_substring", 3, call<fnSubstring>},
        {"tsql_charindex", 2, call<fnCharIndex>},
        {"tsql_charindex", 3, call<fnCharIndex>},
        {"tsql_ltrim", 1, call<fnLTrim>},
        {"tsql_rtrim", 1, call<fnRTrim>},
        {"tsql_upper", 1, call<fnUpper>},
        {"tsql_lower", 1, call<fnLower>},
        {"tsql_char", 1, call<fnChar>},
        {"tsql_replace", 3, call<fnReplace>},
    };
    for (const FunctionEntry &f : functions) {
        // The scalar functions are marked deterministic. tsql_like and tsql_charindex are each
        // registered twice, once for each argument count.
        sqlite3_create_function_v2(db, f.name, f.arguments, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f.function,
                                   nullptr, nullptr, nullptr);
    }
    // tsql_one is registered as an aggregate, through its step and final callbacks.
    sqlite3_create_function_v2(db, "tsql_one", 1, SQLITE_UTF8, nullptr, nullptr, oneStep, oneFinal, nullptr);
    // Registers the collation under kCollation, with compareText as its ordering.
    sqlite3_create_collation_v2(db, kCollation, SQLITE_UTF8, nullptr, collate, nullptr);
}

} // namespace tsql
