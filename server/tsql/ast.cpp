/*
 * Turns enum values back into SQL text and recovers what expression nodes say from the batch text.
 * Nodes keep only offsets, so literals, tokens and names are re-read from the text with
 * TokenReader. Dotted names get a fast path by plain splitting when they contain nothing but name
 * characters, dots and stars.
 */
#include "server/tsql/ast.h"

#include "server/tsql/lexer.h"

#include <algorithm>
#include <array>

namespace tsql {

const QString &operatorText(Expr::Op op)
{
    // Indexed by the Op value, so the order must follow enum Op; NoOp maps to an empty string.
    static const std::array<QString, 14> texts = {
        QString(),           QStringLiteral("+"),  QStringLiteral("-"),  QStringLiteral("*"),  QStringLiteral("/"),
        QStringLiteral("%"), QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),  QStringLiteral(">"),
        QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("AND"), QStringLiteral("OR")};
    return texts[size_t(op)];
}

namespace {

const std::array<QString, 20> &functionNames()
{
    // Indexed by the BuiltinFunction value, so the order must follow the enum; index 0 is Unknown
    // and stays empty.
    static const std::array<QString, 20> names = {
        QString(),
        QStringLiteral("count"),     QStringLiteral("sum"),      QStringLiteral("avg"),      QStringLiteral("min"),
        QStringLiteral("max"),       QStringLiteral("getdate"),  QStringLiteral("isnull"),   QStringLiteral("coalesce"),
        QStringLiteral("len"),       QStringLiteral("left"),     QStringLiteral("right"),    QStringLiteral("substring"),
        QStringLiteral("charindex"), QStringLiteral("ltrim"),    QStringLiteral("rtrim"),    QStringLiteral("upper"),
        QStringLiteral("lower"),     QStringLiteral("char"),     QStringLiteral("replace")};
    return names;
}

} // namespace

const QString &functionName(BuiltinFunction function)
{
    return functionNames()[size_t(function)];
}

BuiltinFunction builtinFunction(QStringView name)
{
    const auto &names = functionNames();
    // Starts at 1 so no name ever maps to Unknown by matching its empty entry; "COUNT" returns
    // Count.
    for (size_t i = 1; i < names.size(); ++i) {
        if (name.compare(names[i], Qt::CaseInsensitive) == 0)
            return BuiltinFunction(i);
    }
    return BuiltinFunction::Unknown;
}

QString valueText(const Expr &e, const QString &text)
{
    return tokenText(e.written, text);
}

QString tokenText(Span at, const QString &text)
{
    if (at.length == 0)
        return {};
    // Only the offset is used: the single token starting there is read again, and its own end
    // decides how much is taken.
    return TokenReader(text, at.offset).next().text(text);
}

QStringList nameParts(const Expr &e, const QString &text)
{
    // Most names are plain words and dots, written without quotes, spaces
    // or comments: their parts are what stands between the dots.
    const QStringView written = QStringView(text).mid(e.written.offset, e.written.length);
    qsizetype dots = 0;
    // Also counts the dots, so the list below is reserved at its final size.
    const bool plain = std::all_of(written.begin(), written.end(), [&](QChar c) {
        dots += c == u'.';
        return c == u'.' || c == u'*' || isNamePart(c);
    });
    if (plain) {
        QStringList parts;
        parts.reserve(dots + 1);
        for (qsizetype from = 0;;) {
            const qsizetype dot = written.indexOf(u'.', from);
            // A mid length of -1 takes the rest, so "db..t" gives ["db", "", "t"].
            parts.append(written.mid(from, dot < 0 ? -1 : dot - from).toString());
            if (dot < 0)
                break;
            from = dot + 1;
        }
        // A Star's last part is the "*" itself: "t.*" gives ["t"], and a bare "*" gives an empty
        // list.
        if (e.kind == Expr::Star)
            parts.removeLast();
        return parts;
    }
    // Else read again as the parser read it: names, a dot between two, an
    // empty part for two dots in a row, a star last.
    QStringList parts;
    TokenReader reader(text, e.written.offset);
    const int end = e.written.offset + e.written.length;
    // Starting true makes a leading dot, or two dots in a row, add an empty part.
    bool afterDot = true;
    // Tokens are read until one starts at or past the end of the span; symbols other than a dot
    // add no part.
    for (Token t = reader.next(); t.kind != Token::End && t.offset < end; t = reader.next()) {
        if (t.kind != Token::Symbol) {
            parts << t.text(text);
            afterDot = false;
        } else if (t.value(text) == u'.') {
            if (afterDot)
                parts << QString();
            afterDot = true;
        }
    }
    return parts;
}

} // namespace tsql
