#pragma once
#include <QList>
#include <QString>
#include <QStringView>

namespace tsql {

// One token of a batch. Keywords are plain identifiers; the parser decides.
// A token does not copy its text: value() reads it from the batch.
struct Token {
    enum Kind {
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
    int offset = 0;          // where the token is written in the batch
    int length = 0;
    int valueOffset = 0;     // its value: a string without quotes, a name without brackets
    int valueLength = 0;
    QString unescaped;       // the value when doubled quotes had to be undone
    bool lineStart = false;  // first token on its line (GO separates admin batches)

    QStringView value(const QString &batch) const
    {
        return unescaped.isNull() ? QStringView(batch).mid(valueOffset, valueLength) : QStringView(unescaped);
    }
    QStringView written(const QString &batch) const { return QStringView(batch).mid(offset, length); }
};

// Splits a batch into tokens; throws BatchError for an unterminated string,
// quoted name or comment.
QList<Token> tokenize(const QString &batch);

} // namespace tsql
