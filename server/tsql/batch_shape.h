#pragma once
#include "server/tsql/lexer.h"
#include "server/tsql/value.h"

#include <QString>
#include <vector>

namespace tsql {

// A batch with its literals taken out: batches that differ only in the
// values of their texts and numbers share one shape, and so one compiled
// batch whose literals are bound parameters ("slots").
struct BatchShape {
    QString key;
    std::vector<Value> literals;   // value of each literal, in batch order
    std::vector<QString> written;  // each literal as written
    std::vector<int> firstEqual;   // the first literal of equal kind and value
    std::vector<int> literalAt;    // token index -> literal ordinal, -1 for other tokens
};

BatchShape shapeOf(const QList<Token> &tokens, const QString &batch);

} // namespace tsql
