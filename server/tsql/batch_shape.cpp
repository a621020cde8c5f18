#include "server/tsql/batch_shape.h"

#include <QHash>
#include <algorithm>
#include <limits>

namespace tsql {

BatchShape shapeOf(const QList<Token> &tokens, const QString &batch)
{
    BatchShape shape;
    shape.literalAt.assign(size_t(tokens.size()), -1);
    // Written in place: every token adds its text (or a literal's place) with
    // its kind and a separator. Sized by the tokens, not the batch: comments
    // and spaces take no room.
    qsizetype room = 0;
    for (const Token &t : tokens)
        room += t.length + 16;
    shape.key.resize(room);
    QChar *key = shape.key.data();
    QHash<QString, int> seen; // kind and value -> first ordinal
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        const QStringView text = t.value(batch);
        QChar kind;
        Value value;
        switch (t.kind) {
        case Token::String:
            kind = u's';
            value = Value::fromText(t.text(batch));
            break;
        case Token::Integer: {
            bool ok = false;
            const qint64 v = text.toLongLong(&ok);
            // The kind keeps apart what compiles differently: int, wider, beyond 64 bits.
            kind = !ok ? u'x' : v <= std::numeric_limits<qint32>::max() ? u'i' : u'w';
            value = ok ? Value::integer(v) : Value::floating(text.toDouble());
            break;
        }
        case Token::Decimal:
            kind = u'd';
            value = Value::floating(text.toDouble());
            break;
        default:
            *key++ = QChar(u'0' + int(t.kind));
            key = std::copy(text.begin(), text.end(), key);
            *key++ = QChar(0x1f);
            continue;
        }
        const int ordinal = int(shape.literals.size());
        const QString identity = kind + text.toString();
        const int first = seen.value(identity, ordinal);
        seen.insert(identity, first);
        shape.literalAt[size_t(i)] = ordinal;
        shape.literals.push_back(value);
        shape.written.push_back(text.toString());
        shape.firstEqual.push_back(first);
        const QString place = QString::number(first);
        *key++ = u'?';
        *key++ = kind;
        key = std::copy(place.begin(), place.end(), key);
        *key++ = QChar(0x1f);
    }
    shape.key.truncate(key - shape.key.data());
    shape.key.squeeze(); // the cache keeps the key: not the room it was written in
    return shape;
}

} // namespace tsql
