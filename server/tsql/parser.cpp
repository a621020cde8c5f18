/*
 * Parses T-SQL text into Statement and Expr trees by recursive descent, one statement per call of
 * nextStatement(). Tokens come through a TokenStream, either from a list tokenized beforehand
 * together with a BatchShape, or read on demand with only a small window of them kept. With a
 * BatchShape, each literal read is turned into a slot and recorded in the caller's slotted vector.
 * Nesting guards, countTerm() and countElement() refuse input past the limits as soon as it is
 * read, and the term count starts again with each statement. StatementReader wraps the Parser, and
 * parseExpression() and parseTypeDeclaration() require that one item fills their whole text.
 */
#include "server/tsql/parser.h"

#include "server/batch_executor.h"
#include "server/tsql/batch_shape.h"
#include "server/tsql/errors.h"
#include "server/tsql/limits.h"

#include <algorithm>
#include <deque>
#include <optional>

namespace tsql {

namespace {

// Words that cannot be an alias or a transaction name.
bool isReservedWord(QStringView word)
{
    // Sorted without regard to case, for the binary search.
    static const char *const words[] = {
        "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "BEGIN", "BETWEEN", "BREAK", "BY", "CASE", "CHECK",
        "CLUSTERED", "COLLATE", "COLUMN", "COMMIT", "CONSTRAINT", "CONTINUE", "CONVERT", "CREATE", "CROSS",
        "CURRENT_TIMESTAMP", "DECLARE", "DEFAULT", "DELETE", "DESC", "DISTINCT", "DROP", "ELSE", "END",
        "ESCAPE", "EXCEPT", "EXEC", "EXECUTE", "EXISTS", "FOR", "FOREIGN", "FROM", "FULL", "GOTO", "GROUP",
        "HAVING", "IDENTITY", "IF", "IN", "INDEX", "INNER", "INSERT", "INTERSECT", "INTO", "IS", "JOIN",
        "KEY", "LEFT", "LIKE", "NOT", "NULL", "OF", "ON", "OPTION", "OR", "ORDER", "OUTER", "PRIMARY",
        "PRINT", "PROC", "PROCEDURE", "REFERENCES", "RETURN", "RIGHT", "ROLLBACK", "SELECT", "SET", "TABLE",
        "THEN", "TO", "TOP", "TRAN", "TRANSACTION", "TRUNCATE", "UNION", "UNIQUE", "UPDATE", "VALUES",
        "WHEN", "WHERE", "WHILE", "WITH"};
    // The comparison ignores case, so the table must be sorted the same way for lower_bound.
    // "select" lands on "SELECT".
    const auto less = [](const char *a, QStringView b) { return QLatin1StringView(a).compare(b, Qt::CaseInsensitive) < 0; };
    const auto it = std::lower_bound(std::begin(words), std::end(words), word, less);
    // lower_bound only gives the first word not below the one sought. "SELE" lands on "SELECT"
    // too, so an equal comparison is still required.
    return it != std::end(words) && QLatin1StringView(*it).compare(word, Qt::CaseInsensitive) == 0;
}

// The tokens the parser reads: all of a batch's, made beforehand when its
// shape was taken, or made as the parser asks for them, of which only the
// last few are kept.
class TokenStream {
public:
    explicit TokenStream(const QList<Token> &tokens) : m_all(tokens) {}
    explicit TokenStream(const QString &batch) : m_reader(std::in_place, batch) {}

    // The token at `index`, End past the end. The parser looks back one
    // token at the most; older ones are let go.
    const Token &at(int index)
    {
        // With a prebuilt list, an index past the end is clamped to the last element. That element
        // is End, since tokenize() always puts End last.
        if (!m_reader)
            return m_all[std::min<qsizetype>(index, m_all.size() - 1)];
        // Streaming cannot go back to tokens already dropped from the front of the window.
        Q_ASSERT(index >= m_first);
        // Tokens are read until the window reaches index or End has been read. The last token that
        // is not End is remembered for fail().
        while (!m_ended && m_first + qsizetype(m_window.size()) <= index) {
            m_window.push_back(m_reader->next());
            if (m_window.back().kind == Token::End)
                m_ended = true;
            else
                m_lastBeforeEnd = m_window.back();
        }
        // The front is trimmed only while more than kKept tokens are held, and only up to kKept /
        // 2 tokens before index. With kKept 8 and index 20, tokens are dropped until 8 remain or
        // m_first reaches 16, so previous() still has its token.
        while (int(m_window.size()) > kKept && m_first < index - kKept / 2) {
            m_window.pop_front();
            ++m_first;
        }
        // An index past End returns the window's last token. The read loop only stops short of
        // index after pushing End, so that token is End.
        return m_window[size_t(std::min<qsizetype>(index - m_first, qsizetype(m_window.size()) - 1))];
    }

    // The last token before End, once End has been read; null when the batch holds none.
    const Token *lastBeforeEnd() const
    {
        if (!m_reader)
            return m_all.size() >= 2 ? &m_all[m_all.size() - 2] : nullptr;
        // m_lastBeforeEnd starts with kind End and changes only when a token other than End is
        // read, so End here means none was read.
        return m_lastBeforeEnd.kind == Token::End ? nullptr : &m_lastBeforeEnd;
    }

    // Reads the rest of the batch, keeping nothing: an unterminated string or
    // comment there is reported before what the parser found wrong.
    void readRest()
    {
        while (m_reader && !m_ended) {
            if (m_reader->next().kind == Token::End)
                m_ended = true;
        }
    }

private:
    // How many tokens the window may keep. The trimming in at() also keeps up to half of them
    // before the index asked for.
    static constexpr int kKept = 8;

    QList<Token> m_all;
    std::optional<TokenReader> m_reader;
    std::deque<Token> m_window;
    qsizetype m_first = 0; // index of m_window's first token
    bool m_ended = false;
    Token m_lastBeforeEnd;
};

} // namespace

class Parser {
public:
    // Streaming mode: no BatchShape, so slot() does nothing and literals stay plain values.
    explicit Parser(const QString &batch) : m_batch(batch), m_tokens(batch) {}
    Parser(const QString &batch, const QList<Token> &tokens, const BatchShape &shape, std::vector<bool> &slotted)
        : m_batch(batch), m_tokens(tokens), m_shape(&shape), m_slotted(&slotted)
    {
        // One flag per literal of the shape, all reset. slot() sets the flag of each literal it
        // reads.
        m_slotted->assign(m_shape->literals.size(), false);
    }

    // The next statement of the batch, null after the last.
    StatementPtr nextStatement()
    {
        try {
            // Empty statements made only of semicolons are skipped, so ";;" alone yields no
            // statement.
            while (acceptSymbol(";")) {
            }
            if (peek().kind == Token::End)
                return nullptr;
            // kStatementTerms applies to each statement on its own, not to the whole batch.
            m_terms = 0;
            return parseStatement();
        } catch (const BatchError &) {
            // A new BatchError thrown while reading the rest leaves this handler and replaces the
            // error that was caught.
            m_tokens.readRest();
            throw;
        }
    }

    SqlType parseStandaloneType()
    {
        SqlType type = parseTypeName(false);
        // A type or expression followed by more tokens fails on the first extra token.
        if (peek().kind != Token::End)
            fail();
        return type;
    }

    Expr parseStandaloneExpression()
    {
        Expr e = parseExpr();
        if (peek().kind != Token::End)
            fail();
        return e;
    }

private:
    const QString &m_batch;
    TokenStream m_tokens;
    int m_pos = 0;
    const BatchShape *m_shape = nullptr;
    std::vector<bool> *m_slotted = nullptr;
    int m_depth = 0;
    int m_terms = 0; // of the statement being read

    struct Nesting {
        Parser &parser;
        explicit Nesting(Parser &p) : parser(p)
        {
            // m_depth is raised on entry and lowered by the destructor, even when a throw unwinds
            // the parse. Every guarded method therefore counts one level while it is active.
            if (++parser.m_depth > limits::kNesting)
                throw BatchError(nestedTooDeeply());
        }
        ~Nesting() { --parser.m_depth; }
    };

    // One more term of the statement.
    void countTerm()
    {
        if (++m_terms > limits::kStatementTerms)
            throw BatchError(tooManyTerms());
    }

    // One more element of a list that already holds `held`; `list` names it in the error.
    static void countElement(size_t held, int most, const char *list)
    {
        // The count is checked before adding, so a list may hold exactly `most`. With kColumns
        // 1024, the 1025th column throws.
        if (held >= size_t(most))
            throw BatchError(tooManyElements(QLatin1StringView(list), most));
    }

    // The literal just read becomes a slot of the shared compiled batch.
    void slot(Expr &e)
    {
        if (!m_shape)
            return;
        // m_pos - 1 is the literal token just consumed, and literalAt maps its token index to a
        // literal ordinal. The Expr takes firstEqual of that ordinal as its slot, and the ordinal
        // itself is flagged in the slotted vector.
        const int ordinal = m_shape->literalAt[size_t(m_pos - 1)];
        e.slot = m_shape->firstEqual[size_t(ordinal)];
        (*m_slotted)[size_t(ordinal)] = true;
    }

    // ---- token helpers ----
    QString sourceOf(const Token &t) const { return t.written(m_batch).toString(); }
    static Span spanOf(const Token &t) { return {t.offset, t.length}; }
    QString textOf(const Token &t) const { return t.text(m_batch); }

    // All three go through at(). In streaming mode that only works near m_pos: at most kKept / 2
    // tokens back.
    const Token &peek(int ahead = 0) { return m_tokens.at(m_pos + ahead); }
    const Token &next() { return m_tokens.at(m_pos++); }
    const Token &previous() { return m_tokens.at(m_pos - 1); }

    bool isWord(const Token &t, const char *word) const
    {
        // Keywords match plain identifiers only, ignoring case, so [SELECT] and "SELECT" are never
        // keywords.
        return t.kind == Token::Identifier && t.value(m_batch).compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0;
    }
    bool atKeyword(const char *word, int ahead = 0) { return isWord(peek(ahead), word); }
    bool acceptKeyword(const char *word)
    {
        if (!atKeyword(word))
            return false;
        ++m_pos;
        return true;
    }
    void expectKeyword(const char *word)
    {
        if (!acceptKeyword(word))
            fail();
    }
    bool atSymbol(const char *symbol, int ahead = 0)
    {
        const Token &t = peek(ahead);
        // Symbols compare exactly. Two-character operators are single tokens, so "<=" never
        // matches "<".
        return t.kind == Token::Symbol && t.value(m_batch) == QLatin1StringView(symbol);
    }
    bool acceptSymbol(const char *symbol)
    {
        if (!atSymbol(symbol))
            return false;
        ++m_pos;
        return true;
    }
    void expectSymbol(const char *symbol)
    {
        if (!acceptSymbol(symbol))
            fail();
    }
    bool isReserved(const Token &t) const
    {
        return t.kind == Token::Identifier && isReservedWord(t.value(m_batch));
    }
    // A name: an identifier that is not a reserved word, or a quoted one.
    bool atName(int ahead = 0)
    {
        const Token &t = peek(ahead);
        return t.kind == Token::QuotedIdentifier || (t.kind == Token::Identifier && !isReserved(t));
    }
    QString expectName()
    {
        if (!atName())
            fail();
        return textOf(next());
    }

    [[noreturn]] void fail()
    {
        // At the end SQL Server names the last token it read.
        const Token *t = peek().kind != Token::End ? &peek() : m_tokens.lastBeforeEnd();
        if (!t)
            throw BatchError(incorrectSyntax(QString()));
        const bool quoted = t->kind == Token::String || t->kind == Token::QuotedIdentifier;
        // Strings and quoted names are named by their unescaped text, without marks. Anything else
        // is named as written.
        throw BatchError(incorrectSyntax(quoted ? textOf(*t) : sourceOf(*t)));
    }

    // ---- statements ----
    static StatementPtr make(Statement::Kind kind)
    {
        auto s = std::make_unique<Statement>();
        s->kind = kind;
        return s;
    }

    StatementPtr parseStatement()
    {
        const Nesting nesting(*this);
        // A copy rather than a reference, since the stream may let a token go as later ones are
        // read.
        const Token t = peek();
        // Every statement starts with a keyword, so a value, variable or symbol here is a syntax
        // error.
        if (t.kind != Token::Identifier)
            fail();
        if (atKeyword("SELECT")) {
            auto s = make(Statement::Query);
            s->select = parseSelect();
            return s;
        }
        if (atKeyword("INSERT"))
            return parseInsert();
        if (atKeyword("UPDATE"))
            return parseUpdate();
        if (atKeyword("DELETE"))
            return parseDelete();
        if (atKeyword("DECLARE"))
            return parseDeclare();
        if (atKeyword("SET"))
            return parseSet();
        if (atKeyword("IF"))
            return parseIf();
        if (atKeyword("BEGIN")) {
            // BEGIN TRAN opens a transaction. Any other BEGIN opens a block that runs to END.
            if (atKeyword("TRAN", 1) || atKeyword("TRANSACTION", 1)) {
                auto s = make(Statement::BeginTran);
                m_pos += 2;
                acceptTransactionName();
                return s;
            }
            auto s = make(Statement::Block);
            ++m_pos;
            // The body may hold any statements, including nested blocks, each separated by
            // optional semicolons. Reaching End before END fails.
            while (true) {
                while (acceptSymbol(";")) {
                }
                if (acceptKeyword("END"))
                    break;
                if (peek().kind == Token::End)
                    fail();
                s->body.push_back(parseStatement());
            }
            // BEGIN END with no statement between is refused, naming END.
            if (s->body.empty())
                throw BatchError(incorrectSyntax(QStringLiteral("END")));
            return s;
        }
        if (atKeyword("COMMIT") || atKeyword("ROLLBACK")) {
            // The kind is chosen before the keyword is consumed, while atKeyword still sees it.
            auto s = make(atKeyword("COMMIT") ? Statement::CommitTran : Statement::RollbackTran);
            ++m_pos;
            if (acceptKeyword("TRAN") || acceptKeyword("TRANSACTION"))
                acceptTransactionName();
            else
                acceptKeyword("WORK");
            return s;
        }
        if (atKeyword("RETURN")) {
            // RETURN takes no value here. A following expression would start the next statement,
            // and fail there unless it begins with a keyword.
            auto s = make(Statement::Return);
            ++m_pos;
            return s;
        }
        if (atKeyword("EXEC") || atKeyword("EXECUTE"))
            return parseExec();
        if (atKeyword("CREATE"))
            return parseCreate();
        fail();
    }

    void acceptTransactionName()
    {
        if (peek().kind == Token::Variable || atName())
            ++m_pos;
    }

    ObjectName parseObjectName()
    {
        // name, schema.name, db.schema.name, db..name
        countTerm();
        QStringList parts;
        const int start = peek().offset;
        if (!atName())
            fail();
        parts << textOf(next());
        // A dot right after a dot leaves an empty part. "db..t" gives parts db, empty and t:
        // database db, an empty schema, name t.
        while (atSymbol(".")) {
            ++m_pos;
            if (atSymbol(".")) {
                parts << QString();
                continue;
            }
            if (!atName())
                fail();
            parts << textOf(next());
        }
        // At most three parts: "a.b.c.d" fails.
        if (parts.size() > 3 || parts.last().isEmpty())
            fail();
        ObjectName name;
        name.name = parts.last();
        if (parts.size() >= 2)
            name.schema = parts[parts.size() - 2];
        if (parts.size() == 3)
            name.database = parts[0];
        // written keeps the name exactly as it appears in the batch, from its first part to its
        // last token.
        name.written = m_batch.mid(start, previous().offset + previous().length - start);
        return name;
    }

    // (nolock), with (nolock), with (rowlock): accepted and ignored.
    void skipTableHints()
    {
        // Hints start with WITH ( or with ( followed by an identifier that is not SELECT. They are
        // skipped up to the matching parenthesis, so "t (nolock)" and "t with (rowlock)" both
        // leave the parser after ")".
        if (atKeyword("WITH") && atSymbol("(", 1))
            ++m_pos;
        else if (!(atSymbol("(") && peek(1).kind == Token::Identifier && !isWord(peek(1), "SELECT")))
            return;
        expectSymbol("(");
        int depth = 1;
        while (depth > 0) {
            if (peek().kind == Token::End)
                fail();
            if (atSymbol("("))
                ++depth;
            else if (atSymbol(")"))
                --depth;
            ++m_pos;
        }
    }

    StatementPtr parseInsert()
    {
        auto s = make(Statement::Insert);
        expectKeyword("INSERT");
        acceptKeyword("INTO");
        s->table = parseObjectName();
        // "(" opens a column list unless SELECT follows, because INSERT t (SELECT ...) inserts a
        // parenthesised query.
        if (atSymbol("(") && !isWord(peek(1), "SELECT")) {
            ++m_pos;
            do {
                countElement(size_t(s->columns.size()), limits::kColumns, "column list");
                s->columns << expectName();
            } while (acceptSymbol(","));
            expectSymbol(")");
        }
        if (acceptKeyword("VALUES")) {
            do {
                // Checked before each row, so 1000 rows pass and the 1001st throws.
                if (s->rows.size() >= size_t(limits::kValuesRows))
                    throw BatchError(tooManyRowValues(limits::kValuesRows));
                expectSymbol("(");
                std::vector<Expr> row;
                do {
                    countElement(row.size(), limits::kColumns, "VALUES row");
                    row.push_back(parseExpr());
                } while (acceptSymbol(","));
                expectSymbol(")");
                // Hands back the room the row grew by, since each row is kept as long as the
                // statement.
                row.shrink_to_fit();
                s->rows.push_back(std::move(row));
            } while (acceptSymbol(","));
        } else if (atKeyword("SELECT") || (atSymbol("(") && isWord(peek(1), "SELECT"))) {
            s->select = parseSelect();
        } else {
            fail();
        }
        return s;
    }

    StatementPtr parseUpdate()
    {
        auto s = make(Statement::Update);
        expectKeyword("UPDATE");
        s->table = parseObjectName();
        skipTableHints();
        expectKeyword("SET");
        do {
            countElement(s->assignments.size(), limits::kColumns, "SET list");
            QString column = expectName();
            // SET a.col = ... names the target's column through its alias.
            while (acceptSymbol("."))
                column = expectName();
            expectSymbol("=");
            s->assignments.emplace_back(column, parseExpr());
        } while (acceptSymbol(","));
        if (acceptKeyword("FROM"))
            s->from = parseFromList();
        if (acceptKeyword("WHERE"))
            s->where = held(parseExpr());
        return s;
    }

    StatementPtr parseDelete()
    {
        auto s = make(Statement::Delete);
        expectKeyword("DELETE");
        acceptKeyword("FROM");
        s->table = parseObjectName();
        skipTableHints();
        if (acceptKeyword("FROM"))
            s->from = parseFromList();
        if (acceptKeyword("WHERE"))
            s->where = held(parseExpr());
        return s;
    }

    SqlType parseTypeName(bool fromConvert)
    {
        if (peek().kind != Token::Identifier && peek().kind != Token::QuotedIdentifier)
            fail();
        const QString name = textOf(next());
        int length = -1;
        bool isMax = false;
        // Only the first number is kept as length. In decimal(10, 2), length is 10 and the scale
        // is checked to be an integer, then dropped.
        if (acceptSymbol("(")) {
            if (acceptKeyword("MAX")) {
                isMax = true;
            } else {
                if (peek().kind != Token::Integer)
                    fail();
                length = textOf(next()).toInt();
                if (acceptSymbol(",")) { // decimal(p, s)
                    if (peek().kind != Token::Integer)
                        fail();
                    ++m_pos;
                }
            }
            expectSymbol(")");
        }
        return parseType(name, length, isMax, fromConvert);
    }

    StatementPtr parseDeclare()
    {
        auto s = make(Statement::Declare);
        expectKeyword("DECLARE");
        do {
            if (peek().kind != Token::Variable)
                fail();
            countTerm();
            Statement::VariableDeclaration v;
            v.name = textOf(next());
            // AS between the variable and its type is optional: DECLARE @x AS int.
            acceptKeyword("AS");
            v.type = parseTypeName(false);
            if (acceptSymbol("="))
                v.initial = held(parseExpr());
            s->variables.push_back(std::move(v));
        } while (acceptSymbol(","));
        return s;
    }

    StatementPtr parseSet()
    {
        expectKeyword("SET");
        if (peek().kind == Token::Variable) {
            auto s = make(Statement::SetVariable);
            s->variable = textOf(next());
            expectSymbol("=");
            s->value = held(parseExpr());
            return s;
        }
        // Session options such as SET NOCOUNT ON change nothing here.
        auto s = make(Statement::SetOption);
        if (peek().kind != Token::Identifier)
            fail();
        ++m_pos;
        if (!acceptKeyword("ON") && !acceptKeyword("OFF"))
            fail();
        return s;
    }

    StatementPtr parseIf()
    {
        auto s = make(Statement::If);
        expectKeyword("IF");
        s->condition = held(parseExpr());
        // The IF body is one statement, a BEGIN block for more. Semicolons before ELSE are
        // skipped, so body[0] is the then-branch and body[1] the else-branch when there is one.
        s->body.push_back(parseStatement());
        while (acceptSymbol(";")) {
        }
        if (acceptKeyword("ELSE"))
            s->body.push_back(parseStatement());
        return s;
    }

    StatementPtr parseExec()
    {
        auto s = make(Statement::Exec);
        // Skips EXEC or EXECUTE, which parseStatement has already matched.
        ++m_pos;
        if (peek().kind == Token::Variable && atSymbol("=", 1)) // EXEC @status = proc
            m_pos += 2;
        s->procedure = parseObjectName();
        // The procedure takes no arguments when the batch ends, a semicolon follows, or a reserved
        // word starts the next statement.
        if (peek().kind == Token::End || atSymbol(";") || (peek().kind == Token::Identifier && isReserved(peek())))
            return s;
        do {
            countElement(s->arguments.size(), limits::kListItems, "argument list");
            Statement::Argument a;
            // @name = value passes a named argument. A variable without "=" is a positional value.
            if (peek().kind == Token::Variable && atSymbol("=", 1)) {
                a.parameter = textOf(next());
                ++m_pos;
            }
            a.value = parseExpr();
            if (acceptKeyword("OUTPUT") || acceptKeyword("OUT"))
                a.output = true;
            s->arguments.push_back(std::move(a));
        } while (acceptSymbol(","));
        return s;
    }

    StatementPtr parseCreate()
    {
        expectKeyword("CREATE");
        if (acceptKeyword("TABLE")) {
            auto s = make(Statement::CreateTable);
            s->table = parseObjectName();
            expectSymbol("(");
            do {
                countElement(s->definitions.size(), limits::kColumns, "column list");
                // A table-level PRIMARY KEY sets keyColumns and adds no definition. continue goes
                // on to the loop's test for a comma.
                if (atKeyword("CONSTRAINT") || atKeyword("PRIMARY")) {
                    if (acceptKeyword("CONSTRAINT"))
                        expectName();
                    expectKeyword("PRIMARY");
                    expectKeyword("KEY");
                    if (!acceptKeyword("CLUSTERED"))
                        acceptKeyword("NONCLUSTERED");
                    s->keyColumns = parseNameList();
                    continue;
                }
                s->definitions.push_back(parseColumnDefinition());
            } while (acceptSymbol(","));
            expectSymbol(")");
            return s;
        }
        // Anything after CREATE other than TABLE is read as CREATE [UNIQUE]
        // [CLUSTERED|NONCLUSTERED] INDEX.
        auto s = make(Statement::CreateIndex);
        s->unique = acceptKeyword("UNIQUE");
        if (!acceptKeyword("CLUSTERED"))
            acceptKeyword("NONCLUSTERED");
        expectKeyword("INDEX");
        s->indexName = expectName();
        expectKeyword("ON");
        s->table = parseObjectName();
        s->columns = parseNameList();
        return s;
    }

    QStringList parseNameList()
    {
        QStringList names;
        expectSymbol("(");
        do {
            countElement(size_t(names.size()), limits::kColumns, "column list");
            names << expectName();
            if (!acceptKeyword("ASC"))
                acceptKeyword("DESC");
        } while (acceptSymbol(","));
        expectSymbol(")");
        return names;
    }

    ColumnDefinition parseColumnDefinition()
    {
        ColumnDefinition c;
        c.name = expectName();
        c.type = parseTypeName(false);
        while (true) {
            if (acceptKeyword("IDENTITY")) {
                c.identity = true;
                if (acceptSymbol("(")) {
                    // IDENTITY(seed, increment) is parsed for its syntax only. Both values are
                    // dropped.
                    parseExpr();
                    expectSymbol(",");
                    parseExpr();
                    expectSymbol(")");
                }
            } else if (acceptKeyword("NOT")) {
                expectKeyword("NULL");
                c.nullable = false;
            } else if (acceptKeyword("NULL")) {
                c.nullable = true;
            } else if (acceptKeyword("CONSTRAINT")) {
                expectName();
            } else if (acceptKeyword("DEFAULT")) {
                // The default is one unary expression, kept as its source text. "DEFAULT (0)"
                // keeps "(0)", and "DEFAULT 1 + 2" keeps "1", leaving "+" to end the column.
                const int start = peek().offset;
                parseUnary();
                const Token last = previous();
                c.defaultExpr = m_batch.mid(start, last.offset + last.length - start);
            } else if (acceptKeyword("PRIMARY")) {
                expectKeyword("KEY");
                if (!acceptKeyword("CLUSTERED"))
                    acceptKeyword("NONCLUSTERED");
                c.primaryKey = true;
                c.nullable = false;
            } else if (acceptKeyword("UNIQUE")) {
                c.unique = true;
            } else {
                break;
            }
        }
        return c;
    }

    // ---- queries ----
    std::shared_ptr<Select> parseSelect()
    {
        const Nesting nesting(*this);
        auto select = std::make_shared<Select>();
        select->cores.push_back(parseSelectCore());
        while (acceptKeyword("UNION")) {
            // Counted before each added core, so one query holds at most 500 SELECTs.
            countElement(select->cores.size(), limits::kUnionSelects, "UNION");
            // One flag per UNION, so cores.size() is always unionAll.size() + 1.
            select->unionAll.push_back(acceptKeyword("ALL"));
            select->cores.push_back(parseSelectCore());
        }
        // ORDER BY comes after every UNION branch and belongs to the whole Select.
        if (acceptKeyword("ORDER")) {
            expectKeyword("BY");
            do {
                countElement(select->orderBy.size(), limits::kColumns, "ORDER BY list");
                OrderItem item;
                item.expr = parseExpr();
                if (acceptKeyword("DESC"))
                    item.descending = true;
                else
                    acceptKeyword("ASC");
                select->orderBy.push_back(std::move(item));
            } while (acceptSymbol(","));
        }
        return select;
    }

    SelectCore parseSelectCore()
    {
        // (SELECT ...) UNION (SELECT ...): a parenthesised core.
        if (atSymbol("(") && isWord(peek(1), "SELECT")) {
            ++m_pos;
            SelectCore core = parseSelectCore();
            expectSymbol(")");
            return core;
        }
        SelectCore core;
        expectKeyword("SELECT");
        if (acceptKeyword("DISTINCT"))
            core.distinct = true;
        else
            acceptKeyword("ALL");
        if (acceptKeyword("TOP")) {
            if (acceptSymbol("(")) {
                core.top = held(parseExpr());
                expectSymbol(")");
            } else {
                // Without parentheses, TOP takes only an integer literal, read by parsePrimary so
                // that it can become a slot.
                if (peek().kind != Token::Integer)
                    fail();
                core.top = held(parsePrimary());
            }
        }
        do {
            countElement(core.items.size(), limits::kColumns, "select list");
            core.items.push_back(parseSelectItem());
        } while (acceptSymbol(","));
        if (acceptKeyword("FROM"))
            core.from = parseFromList();
        if (acceptKeyword("WHERE"))
            core.where = held(parseExpr());
        if (acceptKeyword("GROUP")) {
            expectKeyword("BY");
            do {
                countElement(core.groupBy.size(), limits::kColumns, "GROUP BY list");
                core.groupBy.push_back(parseExpr());
            } while (acceptSymbol(","));
        }
        if (acceptKeyword("HAVING"))
            core.having = held(parseExpr());
        return core;
    }

    SelectItem parseSelectItem()
    {
        SelectItem item;
        if (atSymbol("*")) {
            item.expr = makeExpr(Expr::Star, next());
            return item;
        }
        // @v = expr
        if (peek().kind == Token::Variable && atSymbol("=", 1)) {
            item.variable = spanOf(next());
            ++m_pos;
            item.expr = parseExpr();
            return item;
        }
        // name = expr, 'name' = expr
        if ((atName() || peek().kind == Token::String) && atSymbol("=", 1)) {
            item.alias = spanOf(next());
            ++m_pos;
            item.expr = parseExpr();
            return item;
        }
        item.expr = parseExpr();
        if (acceptKeyword("AS")) {
            if (!atName() && peek().kind != Token::String)
                fail();
            item.alias = spanOf(next());
        } else if (atName() || peek().kind == Token::String) {
            item.alias = spanOf(next());
        }
        return item;
    }

    std::vector<TableRefPtr> parseFromList()
    {
        std::vector<TableRefPtr> list;
        do {
            list.push_back(parseJoinedTable());
        } while (acceptSymbol(","));
        return list;
    }

    TableRefPtr parseJoinedTable()
    {
        return parseJoins(parseTableSource(), false);
    }

    // The joins after `left`, each joining what stands before it. The right
    // side of a join that takes ON may be joined first, its ON following
    // the inner join's: a JOIN b JOIN c ON b.y = c.y ON a.x = b.x. That
    // right side ends at the first ON after one of its joins (untilOn).
    TableRefPtr parseJoins(TableRefPtr left, bool untilOn)
    {
        // With untilOn set, the loop stops at ON, leaving it for the outer join that started this
        // call.
        while (!(untilOn && atKeyword("ON"))) {
            TableRef::JoinKind kind;
            if (acceptKeyword("JOIN")) {
                kind = TableRef::Inner;
            } else if (atKeyword("INNER")) {
                ++m_pos;
                expectKeyword("JOIN");
                kind = TableRef::Inner;
            } else if (atKeyword("LEFT") || atKeyword("RIGHT") || atKeyword("FULL")) {
                kind = atKeyword("LEFT") ? TableRef::Left : atKeyword("RIGHT") ? TableRef::Right : TableRef::Full;
                ++m_pos;
                acceptKeyword("OUTER");
                expectKeyword("JOIN");
            } else if (atKeyword("CROSS")) {
                ++m_pos;
                expectKeyword("JOIN");
                kind = TableRef::Cross;
            } else {
                break;
            }
            auto join = std::make_unique<TableRef>();
            join->kind = TableRef::Join;
            join->join = kind;
            join->left = std::move(left);
            join->right = parseTableSource();
            if (kind != TableRef::Cross) {
                // In a JOIN b JOIN c ON b.y = c.y ON a.x = b.x, b is followed by JOIN rather than
                // ON. The inner call builds b JOIN c ON b.y = c.y and stops at the second ON,
                // which then belongs to a JOIN (b JOIN c).
                if (!atKeyword("ON")) {
                    // This recursion is guarded, so a long run of joins with their ONs delayed
                    // stops at kNesting.
                    const Nesting nesting(*this);
                    join->right = parseJoins(std::move(join->right), true);
                }
                expectKeyword("ON");
                join->on = held(parseExpr());
            }
            left = std::move(join);
        }
        return left;
    }

    TableRefPtr parseTableSource()
    {
        const Nesting nesting(*this);
        auto ref = std::make_unique<TableRef>();
        if (atSymbol("(")) {
            // "(" not followed by SELECT holds a joined table, which is returned as it is.
            if (!isWord(peek(1), "SELECT")) {
                ++m_pos;
                TableRefPtr inner = parseJoinedTable();
                expectSymbol(")");
                return inner;
            }
            ++m_pos;
            ref->kind = TableRef::Derived;
            ref->derived = parseSelect();
            expectSymbol(")");
            acceptKeyword("AS");
            // A derived table must have an alias.
            ref->alias = expectName();
            return ref;
        }
        ref->kind = TableRef::Base;
        ref->table = parseObjectName();
        skipTableHints();
        if (acceptKeyword("AS"))
            ref->alias = expectName();
        else if (atName())
            ref->alias = textOf(next());
        // Hints may come before or after the alias.
        skipTableHints();
        return ref;
    }

    // ---- expressions ----
    Expr makeExpr(Expr::Kind kind, const Token &at)
    {
        // Every node made here counts one term toward kStatementTerms.
        countTerm();
        Expr e;
        e.kind = kind;
        e.written = spanOf(at);
        return e;
    }

    static ExprPtr held(Expr e) { return std::make_unique<Expr>(std::move(e)); }

    // A list's items are held where they are: the room a long list grew by is given back.
    static void finishList(Expr &e)
    {
        // The list may have grown well past its final size during parsing, and the node keeps it
        // for the life of the tree.
        e.args.shrink_to_fit();
    }

    Expr binary(Expr::Op op, Expr a, Expr b)
    {
        countTerm();
        Expr e;
        // Long chains (a + b + c ...) nest as deeply as parentheses do.
        const int depth = 1 + std::max(a.depth, b.depth);
        if (depth > limits::kChain)
            throw BatchError(nestedTooDeeply());
        e.depth = quint16(depth);
        e.kind = Expr::Binary;
        e.op = op;
        e.args.reserve(2);
        e.args.push_back(std::move(a));
        e.args.push_back(std::move(b));
        return e;
    }

    Expr parseExpr()
    {
        const Nesting nesting(*this);
        // Precedence runs from OR at the bottom up to primaries: OR, AND, NOT, predicates, + and
        // -, then *, / and %, then unary signs.
        return parseOr();
    }

    Expr parseOr()
    {
        Expr e = parseAnd();
        while (acceptKeyword("OR"))
            e = binary(Expr::Or, std::move(e), parseAnd());
        return e;
    }

    Expr parseAnd()
    {
        Expr e = parseNot();
        while (acceptKeyword("AND"))
            e = binary(Expr::And, std::move(e), parseNot());
        return e;
    }

    Expr parseNot()
    {
        const Nesting nesting(*this);
        if (atKeyword("NOT")) {
            Expr e = makeExpr(Expr::Not, next());
            // NOT NOT x nests through recursion, which Nesting bounds.
            e.args.push_back(parseNot());
            return e;
        }
        return parsePredicate();
    }

    // A node of `kind` at `at` holding the subquery that follows in parentheses.
    Expr parseSubselectInParens(Expr::Kind kind, const Token &at)
    {
        expectSymbol("(");
        if (!atKeyword("SELECT"))
            fail();
        auto select = parseSelect();
        expectSymbol(")");
        countTerm();
        Expr e;
        e.kind = kind;
        e.written = spanOf(at);
        e.detail = std::make_unique<ExprDetail>();
        e.detail->select = std::move(select);
        return e;
    }

    Expr parsePredicate()
    {
        if (atKeyword("EXISTS")) {
            const Token at = next();
            return parseSubselectInParens(Expr::Exists, at);
        }
        Expr left = parseAdditive();
        // As written, and as the compiler reads it.
        static const struct {
            const char *written;
            Expr::Op op;
        } comparisons[] = {{"=", Expr::Equal},     {"<>", Expr::NotEqual},      {"!=", Expr::NotEqual},
                           {"<", Expr::Less},      {">", Expr::Greater},        {"<=", Expr::LessOrEqual},
                           {">=", Expr::GreaterOrEqual}, {"!<", Expr::GreaterOrEqual}, {"!>", Expr::LessOrEqual}};
        for (const auto &comparison : comparisons) {
            // At most one comparison per predicate, with an additive right side. The second "=" in
            // a = b = c is left unconsumed and fails later.
            if (acceptSymbol(comparison.written))
                return binary(comparison.op, std::move(left), parseAdditive());
        }
        // NOT is taken as negation here only before LIKE, IN or BETWEEN. A NOT anywhere else is
        // left to the caller.
        const bool negated = atKeyword("NOT") && (atKeyword("LIKE", 1) || atKeyword("IN", 1) || atKeyword("BETWEEN", 1));
        if (negated)
            ++m_pos;
        if (atKeyword("LIKE")) {
            Expr e = makeExpr(Expr::Like, next());
            e.negated = negated;
            e.args.push_back(std::move(left));
            e.args.push_back(parseAdditive());
            // With ESCAPE, the escape character is a third argument.
            if (acceptKeyword("ESCAPE"))
                e.args.push_back(parseAdditive());
            return e;
        }
        if (atKeyword("IN")) {
            const Token at = next();
            // IN (SELECT ...) is a subquery. Any other parenthesised list is an InList of values.
            if (atSymbol("(") && isWord(peek(1), "SELECT")) {
                Expr e = parseSubselectInParens(Expr::InSelect, at);
                e.negated = negated;
                e.args.push_back(std::move(left));
                return e;
            }
            Expr e = makeExpr(Expr::InList, at);
            e.negated = negated;
            e.args.push_back(std::move(left));
            expectSymbol("(");
            do {
                // args[0] holds the left operand, so only the list items count toward kListItems.
                countElement(e.args.size() - 1, limits::kListItems, "IN list");
                e.args.push_back(parseExpr());
            } while (acceptSymbol(","));
            expectSymbol(")");
            finishList(e);
            return e;
        }
        if (atKeyword("BETWEEN")) {
            Expr e = makeExpr(Expr::Between, next());
            e.negated = negated;
            e.args.push_back(std::move(left));
            e.args.push_back(parseAdditive());
            // The bounds are additive expressions, so this AND is part of BETWEEN, not logical
            // AND.
            expectKeyword("AND");
            e.args.push_back(parseAdditive());
            return e;
        }
        if (negated)
            fail();
        if (atKeyword("IS")) {
            Expr e = makeExpr(Expr::IsNull, next());
            // IS NOT NULL sets negated. Only NULL may follow IS.
            e.negated = acceptKeyword("NOT");
            expectKeyword("NULL");
            e.args.push_back(std::move(left));
            return e;
        }
        return left;
    }

    Expr parseAdditive()
    {
        Expr e = parseMultiplicative();
        while (atSymbol("+") || atSymbol("-")) {
            // The comma expression consumes "-" when "+" was not accepted.
            const Expr::Op op = acceptSymbol("+") ? Expr::Add : (next(), Expr::Subtract);
            e = binary(op, std::move(e), parseMultiplicative());
        }
        return e;
    }

    Expr parseMultiplicative()
    {
        Expr e = parseUnary();
        while (atSymbol("*") || atSymbol("/") || atSymbol("%")) {
            const Expr::Op op = acceptSymbol("*") ? Expr::Multiply : acceptSymbol("/") ? Expr::Divide : (next(), Expr::Modulo);
            e = binary(op, std::move(e), parseUnary());
        }
        return e;
    }

    Expr parseUnary()
    {
        const Nesting nesting(*this);
        // Minus makes a Negate node over the operand. Plus is dropped, and both may repeat: "-
        // -1".
        if (atSymbol("-")) {
            Expr e = makeExpr(Expr::Negate, next());
            e.args.push_back(parseUnary());
            return e;
        }
        if (acceptSymbol("+"))
            return parseUnary();
        return parsePrimary();
    }

    // A literal: a slot of a shared compiled batch when it becomes one.
    Expr literal(Expr::Kind kind)
    {
        Expr e = makeExpr(kind, next());
        // Only integer, decimal and string literals become slots. NULL and variables never do.
        slot(e);
        return e;
    }

    Expr parsePrimary()
    {
        // Copied because later calls advance the stream, and the token is still needed afterwards.
        const Token t = peek();
        switch (t.kind) {
        case Token::Integer:
            return literal(Expr::Integer);
        case Token::Decimal:
            return literal(Expr::Decimal);
        case Token::String:
            return literal(Expr::String);
        case Token::Variable:
            return makeExpr(Expr::Variable, next());
        case Token::SystemVariable:
            return makeExpr(Expr::SystemVariable, next());
        case Token::Symbol:
            if (atSymbol("(")) {
                if (isWord(peek(1), "SELECT")) {
                    const Token at = peek();
                    return parseSubselectInParens(Expr::Subquery, at);
                }
                ++m_pos;
                Expr e = parseExpr();
                expectSymbol(")");
                return e;
            }
            // fail() never returns, so this case does not fall through into the identifier cases.
            fail();
        case Token::Identifier:
        case Token::QuotedIdentifier:
            break;
        case Token::End:
            fail();
        }
        if (t.kind == Token::Identifier) {
            if (acceptKeyword("NULL"))
                return makeExpr(Expr::Null, t);
            if (atKeyword("CASE"))
                return parseCase();
            // CAST(value AS type) keeps the value as args[0] and the type in detail. CONVERT(type,
            // value[, style]) keeps the same two and may add the style as args[1].
            if (atKeyword("CAST") && atSymbol("(", 1)) {
                Expr e = makeExpr(Expr::Convert, next());
                expectSymbol("(");
                e.args.push_back(parseExpr());
                expectKeyword("AS");
                e.detail = std::make_unique<ExprDetail>();
                e.detail->type = parseTypeName(true);
                expectSymbol(")");
                return e;
            }
            if (atKeyword("CONVERT") && atSymbol("(", 1)) {
                Expr e = makeExpr(Expr::Convert, next());
                expectSymbol("(");
                e.detail = std::make_unique<ExprDetail>();
                e.detail->type = parseTypeName(true);
                expectSymbol(",");
                e.args.push_back(parseExpr());
                if (acceptSymbol(","))
                    e.args.push_back(parseExpr());
                expectSymbol(")");
                return e;
            }
            if (atKeyword("CURRENT_TIMESTAMP")) {
                Expr e = makeExpr(Expr::Function, next());
                // CURRENT_TIMESTAMP is read as the Getdate function with no arguments.
                e.function = BuiltinFunction::Getdate;
                return e;
            }
            // Functions, including the reserved LEFT and RIGHT.
            if (atSymbol("(", 1) && (!isReserved(t) || atKeyword("LEFT") || atKeyword("RIGHT")))
                return parseFunction();
            if (isReserved(t))
                fail();
        }
        return parseColumnReference();
    }

    Expr parseFunction()
    {
        const Token name = next();
        Expr e = makeExpr(Expr::Function, name);
        e.function = builtinFunction(name.value(m_batch));
        expectSymbol("(");
        if (acceptSymbol(")"))
            return e;
        // A lone "*" becomes a single Star argument, as in COUNT(*).
        if (atSymbol("*") && atSymbol(")", 1)) {
            e.args.push_back(makeExpr(Expr::Star, next()));
            expectSymbol(")");
            return e;
        }
        if (acceptKeyword("DISTINCT"))
            e.distinct = true;
        else
            acceptKeyword("ALL");
        do {
            countElement(e.args.size(), limits::kListItems, "argument list");
            e.args.push_back(parseExpr());
        } while (acceptSymbol(","));
        expectSymbol(")");
        finishList(e);
        return e;
    }

    // a, a.b, db..t.c, and a.* (select lists only; the compiler checks).
    // Its parts are read again from where it is written (nameParts).
    Expr parseColumnReference()
    {
        const Token first = next();
        Expr e = makeExpr(Expr::Column, first);
        // A double dot counts the skipped part. db..t.c counts four parts: db, the empty one, t
        // and c.
        int parts = 1;
        bool lastEmpty = false;
        while (atSymbol(".")) {
            ++m_pos;
            if (atSymbol(".")) {
                ++parts;
                lastEmpty = true;
                continue;
            }
            if (atSymbol("*")) {
                ++m_pos;
                e.kind = Expr::Star;
                break;
            }
            if (peek().kind != Token::Identifier && peek().kind != Token::QuotedIdentifier)
                fail();
            ++m_pos;
            ++parts;
            lastEmpty = false;
        }
        // A reference has at most four parts.
        if (parts > 4 || (e.kind == Expr::Column && lastEmpty))
            fail();
        const Token last = previous();
        // The span runs from the first part to the last token, "*" included.
        e.written = {first.offset, last.offset + last.length - first.offset};
        return e;
    }

    Expr parseCase()
    {
        Expr e = makeExpr(Expr::Case, next());
        // A simple CASE keeps its operand as args[0] and sets hasOperand. WHEN-THEN pairs and an
        // optional ELSE value follow in args.
        if (!atKeyword("WHEN")) {
            e.hasOperand = true;
            e.args.push_back(parseExpr());
        }
        if (!atKeyword("WHEN"))
            fail();
        while (acceptKeyword("WHEN")) {
            // args.size() / 2 counts the pairs read so far. With an operand and three pairs, 7 / 2
            // gives 3.
            countElement(e.args.size() / 2, limits::kListItems, "CASE expression");
            e.args.push_back(parseExpr());
            expectKeyword("THEN");
            e.args.push_back(parseExpr());
        }
        if (acceptKeyword("ELSE")) {
            e.hasElse = true;
            e.args.push_back(parseExpr());
        }
        expectKeyword("END");
        finishList(e);
        return e;
    }
};

// Streaming: tokens are read as statements are parsed.
StatementReader::StatementReader(const QString &batch) : m_parser(std::make_unique<Parser>(batch)) {}

// Prebuilt tokens and shape: literals become slots, flagged in slotted.
StatementReader::StatementReader(const QString &batch, const QList<Token> &tokens, const BatchShape &shape,
                                 std::vector<bool> &slotted)
    : m_parser(std::make_unique<Parser>(batch, tokens, shape, slotted))
{
}

StatementReader::~StatementReader() = default;

StatementPtr StatementReader::next()
{
    return m_parser->nextStatement();
}

// The whole text must be a single expression. Extra tokens fail naming the first of them.
Expr parseExpression(const QString &text)
{
    Parser parser(text);
    return parser.parseStandaloneExpression();
}

SqlType parseTypeDeclaration(const QString &text)
{
    Parser parser(text);
    return parser.parseStandaloneType();
}

} // namespace tsql
