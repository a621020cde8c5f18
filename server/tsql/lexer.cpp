#include "server/tsql/lexer.h"

#include "server/batch_executor.h"
#include "server/tsql/errors.h"

namespace tsql {

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'#';
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'@' || c == u'$';
}

} // namespace

QList<Token> tokenize(const QString &batch)
{
    QList<Token> tokens;
    tokens.reserve(batch.size() / 4 + 1);
    const int n = batch.size();
    int i = 0;
    bool lineStart = true;
    auto push = [&](Token::Kind kind, const QString &text, int start) {
        Token t;
        t.kind = kind;
        t.text = text;
        t.offset = start;
        t.length = i - start;
        t.lineStart = lineStart;
        lineStart = false;
        tokens.append(t);
    };
    while (i < n) {
        const QChar c = batch[i];
        if (c == u'\n') {
            lineStart = true;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        const int start = i;
        if (c == u'-' && i + 1 < n && batch[i + 1] == u'-') {
            while (i < n && batch[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && batch[i + 1] == u'*') {
            // Block comments nest in T-SQL.
            int depth = 0;
            while (i < n) {
                if (batch[i] == u'/' && i + 1 < n && batch[i + 1] == u'*') {
                    ++depth;
                    i += 2;
                } else if (batch[i] == u'*' && i + 1 < n && batch[i + 1] == u'/') {
                    i += 2;
                    if (--depth == 0)
                        break;
                } else {
                    if (batch[i] == u'\n')
                        lineStart = true;
                    ++i;
                }
            }
            if (depth != 0)
                throw BatchError(missingEndCommentMark());
            continue;
        }
        const bool national = (c == u'N' || c == u'n') && i + 1 < n && batch[i + 1] == u'\'';
        if (c == u'\'' || national) {
            i += national ? 2 : 1;
            QString value;
            bool closed = false;
            while (i < n) {
                if (batch[i] == u'\'') {
                    if (i + 1 < n && batch[i + 1] == u'\'') {
                        value += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += batch[i++];
            }
            if (!closed)
                throw BatchError(unclosedQuote(batch.mid(start + (national ? 2 : 1))));
            push(Token::String, value, start);
            continue;
        }
        if (c == u'[' || c == u'"') {
            const QChar close = c == u'[' ? u']' : u'"';
            ++i;
            QString value;
            bool closed = false;
            while (i < n) {
                if (batch[i] == close) {
                    if (i + 1 < n && batch[i + 1] == close) {
                        value += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += batch[i++];
            }
            if (!closed)
                throw BatchError(unclosedQuote(batch.mid(start + 1)));
            push(Token::QuotedIdentifier, value, start);
            continue;
        }
        if (c == u'@') {
            const bool system = i + 1 < n && batch[i + 1] == u'@';
            i += system ? 2 : 1;
            while (i < n && isNamePart(batch[i]))
                ++i;
            const QString name = batch.mid(start, i - start);
            push(system ? Token::SystemVariable : Token::Variable, name, start);
            continue;
        }
        if (c.isDigit() || (c == u'.' && i + 1 < n && batch[i + 1].isDigit())) {
            bool decimal = false;
            while (i < n && batch[i].isDigit())
                ++i;
            if (i < n && batch[i] == u'.') {
                decimal = true;
                ++i;
                while (i < n && batch[i].isDigit())
                    ++i;
            }
            if (i < n && (batch[i] == u'e' || batch[i] == u'E')) {
                int j = i + 1;
                if (j < n && (batch[j] == u'+' || batch[j] == u'-'))
                    ++j;
                if (j < n && batch[j].isDigit()) {
                    decimal = true;
                    i = j;
                    while (i < n && batch[i].isDigit())
                        ++i;
                }
            }
            push(decimal ? Token::Decimal : Token::Integer, batch.mid(start, i - start), start);
            continue;
        }
        if (isNameStart(c)) {
            while (i < n && isNamePart(batch[i]))
                ++i;
            push(Token::Identifier, batch.mid(start, i - start), start);
            continue;
        }
        static const char *const twoChar[] = {"<>", "!=", "<=", ">=", "!<", "!>"};
        bool matched = false;
        if (i + 1 < n) {
            const QString two = batch.mid(i, 2);
            for (const char *op : twoChar) {
                if (two == QLatin1String(op)) {
                    i += 2;
                    push(Token::Symbol, two, start);
                    matched = true;
                    break;
                }
            }
        }
        if (matched)
            continue;
        ++i;
        push(Token::Symbol, QString(c), start);
    }
    Token end;
    end.kind = Token::End;
    end.offset = n;
    tokens.append(end);
    return tokens;
}

} // namespace tsql
