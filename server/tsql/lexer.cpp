#include "server/tsql/lexer.h"

#include "server/batch_executor.h"
#include "server/tsql/errors.h"

namespace tsql {

namespace {

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isNameStart(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return isAsciiLetter(u) || u == u'_' || u == u'#';
    return c.isLetter();
}

bool isNamePart(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return isAsciiLetter(u) || (u >= u'0' && u <= u'9') || u == u'_' || u == u'#' || u == u'@' || u == u'$';
    return c.isLetterOrNumber();
}

class Lexer {
public:
    explicit Lexer(const QString &batch) : m_batch(batch), m_n(int(batch.size())) { m_tokens.reserve(m_n / 4 + 1); }

    QList<Token> run()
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
                quoted(Token::String, c == u'\'' ? 1 : 2, u'\'');
            } else if (c == u'[' || c == u'"') {
                quoted(Token::QuotedIdentifier, 1, c == u'[' ? u']' : u'"');
            } else if (c == u'@') {
                const int start = m_i;
                const bool system = peek(1) == u'@';
                m_i += system ? 2 : 1;
                while (m_i < m_n && isNamePart(m_batch[m_i]))
                    ++m_i;
                push(system ? Token::SystemVariable : Token::Variable, start);
            } else if (c.isDigit() || (c == u'.' && peek(1).isDigit())) {
                number();
            } else if (isNameStart(c)) {
                const int start = m_i;
                while (m_i < m_n && isNamePart(m_batch[m_i]))
                    ++m_i;
                push(Token::Identifier, start);
            } else {
                symbol();
            }
        }
        Token end;
        end.kind = Token::End;
        end.offset = m_n;
        end.valueOffset = m_n;
        m_tokens.append(end);
        return std::move(m_tokens);
    }

private:
    QChar peek(int ahead) const { return m_i + ahead < m_n ? m_batch[m_i + ahead] : QChar(); }

    Token &push(Token::Kind kind, int start)
    {
        Token t;
        t.kind = kind;
        t.offset = start;
        t.length = m_i - start;
        t.valueOffset = start;
        t.valueLength = m_i - start;
        t.lineStart = m_lineStart;
        m_lineStart = false;
        m_tokens.append(std::move(t));
        return m_tokens.back();
    }

    // Block comments nest in T-SQL.
    void blockComment()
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
        throw BatchError(missingEndCommentMark());
    }

    // 'text', N'text', [name], "name": a doubled closing mark stands for itself.
    void quoted(Token::Kind kind, int opening, QChar close)
    {
        const int start = m_i;
        m_i += opening;
        const int valueStart = m_i;
        bool escaped = false;
        while (true) {
            if (m_i >= m_n)
                throw BatchError(unclosedQuote(m_batch.mid(valueStart)));
            if (m_batch[m_i] == close) {
                if (peek(1) != close)
                    break;
                escaped = true;
                m_i += 2;
                continue;
            }
            ++m_i;
        }
        const int valueEnd = m_i;
        ++m_i;
        Token &t = push(kind, start);
        t.valueOffset = valueStart;
        t.valueLength = valueEnd - valueStart;
        if (escaped)
            t.unescaped = m_batch.mid(valueStart, valueEnd - valueStart).replace(QString(2, close), QString(close));
    }

    void number()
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
        push(decimal ? Token::Decimal : Token::Integer, start);
    }

    // One character, or one of <> != <= >= !< !>.
    void symbol()
    {
        const int start = m_i;
        const QChar first = m_batch[m_i];
        const QChar second = peek(1);
        const bool two = (first == u'<' && (second == u'>' || second == u'='))
            || (first == u'>' && second == u'=')
            || (first == u'!' && (second == u'=' || second == u'<' || second == u'>'));
        m_i += two ? 2 : 1;
        push(Token::Symbol, start);
    }

    const QString &m_batch;
    const int m_n;
    int m_i = 0;
    bool m_lineStart = true;
    QList<Token> m_tokens;
};

} // namespace

QList<Token> tokenize(const QString &batch)
{
    return Lexer(batch).run();
}

} // namespace tsql
