/*
 * Turns a batch into tokens, one per call of next(), without copying any text. next() skips spaces
 * and comments, then picks a reader from the first character: quoted() for strings and quoted
 * names, a variable scan, number(), a name scan, or symbol() for anything else. Each reader
 * advances m_i, and made() records the span from its start. m_lineStart is set by every newline,
 * including those inside block comments, and cleared by the first token made after it. tokenize()
 * drives the same reader through the whole batch and stops once it has End.
 */
#include "server/tsql/lexer.h"

#include "server/batch_executor.h"
#include "server/tsql/errors.h"

namespace tsql {

namespace {

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A name starts with an ASCII letter, "_" or "#", or any character Qt counts as a letter. Digits,
// "@" and "$" may follow but cannot lead, and next() has already taken "@" for variables.
bool isNameStart(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return isAsciiLetter(u) || u == u'_' || u == u'#';
    return c.isLetter();
}

} // namespace

bool isNamePart(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return isAsciiLetter(u) || (u >= u'0' && u <= u'9') || u == u'_' || u == u'#' || u == u'@' || u == u'$';
    return c.isLetterOrNumber();
}

QString Token::text(const QString &batch) const
{
    if (!escaped)
        return value(batch).toString();
    // opening - 1 reaches the last opening mark. For N'a''b' that is the quote after N, so a
    // doubled quote becomes one: the value a''b gives a'b. For [a]]b] the closing mark is "]",
    // giving a]b.
    const QChar opener = batch[offset + opening - 1];
    const QChar close = opener == u'[' ? QChar(u']') : opener;
    return value(batch).toString().replace(QString(2, close), QString(close));
}

Token TokenReader::next()
{
    while (m_i < m_n) {
        const QChar c = m_batch[m_i];
        if (c == u'\n') {
            m_lineStart = true;
            ++m_i;
        } else if (c.isSpace()) {
            ++m_i;
        } else if (c == u'-' && peek(1) == u'-') {
            while (m_i < m_n && m_batch[m_i] != u'\n')
                ++m_i;
        } else if (c == u'/' && peek(1) == u'*') {
            blockComment();
        } else if (c == u'\'' || ((c == u'N' || c == u'n') && peek(1) == u'\'')) {
            return quoted(Token::String, c == u'\'' ? 1 : 2, u'\'');
        } else if (c == u'[' || c == u'"') {
            return quoted(Token::QuotedIdentifier, 1, c == u'[' ? u']' : u'"');
        } else if (c == u'@') {
            const int start = m_i;
            // "@@" makes a system variable. The name after the marks may be empty, so a lone "@"
            // is a Variable token of length 1.
            const bool system = peek(1) == u'@';
            m_i += system ? 2 : 1;
            while (m_i < m_n && isNamePart(m_batch[m_i]))
                ++m_i;
            return made(system ? Token::SystemVariable : Token::Variable, start);
        } else if (c.isDigit() || (c == u'.' && peek(1).isDigit())) {
            return number();
        } else if (isNameStart(c)) {
            const int start = m_i;
            while (m_i < m_n && isNamePart(m_batch[m_i]))
                ++m_i;
            return made(Token::Identifier, start);
        } else {
            return symbol();
        }
    }
    Token end;
    end.kind = Token::End;
    end.offset = m_n;
    return end;
}

Token TokenReader::made(Token::Kind kind, int start)
{
    Token t;
    t.kind = kind;
    t.offset = start;
    t.length = m_i - start;
    t.lineStart = m_lineStart;
    m_lineStart = false;
    return t;
}

// Block comments nest in T-SQL.
void TokenReader::blockComment()
{
    int depth = 0;
    while (m_i < m_n) {
        if (m_batch[m_i] == u'/' && peek(1) == u'*') {
            ++depth;
            m_i += 2;
        } else if (m_batch[m_i] == u'*' && peek(1) == u'/') {
            m_i += 2;
            if (--depth == 0)
                return;
        } else {
            if (m_batch[m_i] == u'\n')
                m_lineStart = true;
            ++m_i;
        }
    }
    // The batch ended while at least one comment was still open.
    throw BatchError(missingEndCommentMark());
}

// 'text', N'text', [name], "name": a doubled closing mark stands for itself.
Token TokenReader::quoted(Token::Kind kind, int opening, QChar close)
{
    const int start = m_i;
    m_i += opening;
    const int valueStart = m_i;
    bool escaped = false;
    while (true) {
        if (m_i >= m_n)
            throw BatchError(unclosedQuote(m_batch.mid(valueStart)));
        if (m_batch[m_i] == close) {
            // A doubled closing mark stays inside the value. In 'it''s', the first quote after
            // "it" is followed by another, so both are skipped and escaped is set. Only a single
            // mark ends the token.
            if (peek(1) != close)
                break;
            escaped = true;
            m_i += 2;
            continue;
        }
        ++m_i;
    }
    // This steps past the closing mark, so the token's length includes it. value() relies on that
    // when it drops one mark at the end.
    ++m_i;
    Token t = made(kind, start);
    t.opening = quint8(opening);
    t.escaped = escaped;
    return t;
}

Token TokenReader::number()
{
    const int start = m_i;
    bool decimal = false;
    while (m_i < m_n && m_batch[m_i].isDigit())
        ++m_i;
    if (m_i < m_n && m_batch[m_i] == u'.') {
        decimal = true;
        ++m_i;
        while (m_i < m_n && m_batch[m_i].isDigit())
            ++m_i;
    }
    // An exponent is taken only when a digit follows the e and its optional sign. "1e" gives
    // Integer 1 followed by the name e, while "1." and "1e3" are Decimal.
    if (m_i < m_n && (m_batch[m_i] == u'e' || m_batch[m_i] == u'E')) {
        int j = m_i + 1;
        if (j < m_n && (m_batch[j] == u'+' || m_batch[j] == u'-'))
            ++j;
        if (j < m_n && m_batch[j].isDigit()) {
            decimal = true;
            m_i = j;
            while (m_i < m_n && m_batch[m_i].isDigit())
                ++m_i;
        }
    }
    return made(decimal ? Token::Decimal : Token::Integer, start);
}

// One character, or one of <> != <= >= !< !>.
Token TokenReader::symbol()
{
    const int start = m_i;
    const QChar first = m_batch[m_i];
    const QChar second = peek(1);
    // Only these pairs make two-character symbols. Any other character, even one no rule knows,
    // becomes a one-character Symbol, so next() never fails on an unexpected character.
    const bool two = (first == u'<' && (second == u'>' || second == u'='))
        || (first == u'>' && second == u'=')
        || (first == u'!' && (second == u'=' || second == u'<' || second == u'>'));
    m_i += two ? 2 : 1;
    return made(Token::Symbol, start);
}

QList<Token> tokenize(const QString &batch)
{
    QList<Token> tokens;
    TokenReader reader(batch);
    // The loop appends before it tests, so End is always the last element, and an empty batch
    // gives just [End].
    do {
        tokens.append(reader.next());
    } while (tokens.back().kind != Token::End);
    return tokens;
}

} // namespace tsql
