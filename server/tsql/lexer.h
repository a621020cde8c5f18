#pragma once
#include <QList>
#include <QString>

namespace tsql {

// One token of a batch. Keywords are plain identifiers; the parser decides.
struct Token {
    enum Kind {
        Identifier,       // name or keyword
        QuotedIdentifier, // [name] or "name": never a keyword
        Variable,         // @name
        SystemVariable,   // @@name
        String,           // 'text' or N'text', quotes undone
        Integer,          // 123
        Decimal,          // 1.5, .5, 1e3
        Symbol,           // operators and punctuation
        End
    };
    Kind kind = End;
    QString text;      // the value (identifier without brackets, string without quotes)
    int offset = 0;    // where the token is written in the batch
    int length = 0;
    bool lineStart = false; // first token on its line (GO separates admin batches)
};

// Splits a batch into tokens; throws BatchError for an unterminated string,
// quoted name or comment.
QList<Token> tokenize(const QString &batch);

} // namespace tsql
