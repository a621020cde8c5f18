#pragma once
#include <QList>
#include <QString>
#include <QStringView>

namespace tsql {

// One token of a batch. Keywords are plain identifiers; the parser decides.
// A token does not copy its text: it reads it from the batch, and stays
// small, since a batch may hold millions of them.
struct Token {
    enum Kind : quint8 {
        Identifier,       // name or keyword
        QuotedIdentifier, // [name] or "name": never a keyword
        Variable,         // @name
        SystemVariable,   // @@name
        String,           // 'text' or N'text'
        Integer,          // 123
        Decimal,          // 1.5, .5, 1e3
        Symbol,           // operators and punctuation
        End
    };
    Kind kind = End;
    quint8 opening = 0;     // marks before the value: 1 for 'text', [name], "name"; 2 for N'text'
    bool escaped = false;   // the value holds a doubled closing mark
    bool lineStart = false; // first token on its line (GO separates admin batches)
    int offset = 0;         // where the token is written in the batch
    int length = 0;

    QStringView written(const QString &batch) const { return QStringView(batch).mid(offset, length); }
    // The value as written between its marks: a string without quotes, a
    // name without brackets (a doubled closing mark stays doubled).
    QStringView value(const QString &batch) const
    {
        return QStringView(batch).mid(offset + opening, length - (opening ? opening + 1 : 0));
    }
    // The value with doubled closing marks undone.
    QString text(const QString &batch) const;
};

// Reads a batch's tokens one at a time, so that what stops early (a syntax
// error, a limit) has not paid for the rest of the batch. Throws BatchError
// for an unterminated string, quoted name or comment.
class TokenReader {
public:
    // from: where to begin, at a token or before one.
    explicit TokenReader(const QString &batch, int from = 0) : m_batch(batch), m_n(int(batch.size())), m_i(from) {}
    // The next token; End at the end, and again after it.
    Token next();

private:
    QChar peek(int ahead) const { return m_i + ahead < m_n ? m_batch[m_i + ahead] : QChar(); }
    Token made(Token::Kind kind, int start);
    void blockComment();
    Token quoted(Token::Kind kind, int opening, QChar close);
    Token number();
    Token symbol();

    const QString &m_batch;
    const int m_n;
    int m_i;
    bool m_lineStart = true;
};

// Whether a name or a variable may hold the character after its first.
bool isNamePart(QChar c);

// Every token of a batch, End last.
QList<Token> tokenize(const QString &batch);

} // namespace tsql
