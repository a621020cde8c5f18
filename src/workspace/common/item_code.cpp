/*
 * Cuts the code off a "code:name" item at its first colon.
 */
#include "workspace/common/item_code.h"

QString item_code(const QString &item)
{
    const qsizetype colon = item.indexOf(u':');
    return colon < 0 ? QString() : item.left(colon);
}
