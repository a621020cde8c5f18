#pragma once
// Statements made of millions of small tokens, the shapes whose cost the
// server must keep in proportion to their size.
#include <QString>
#include <QStringList>

#include <algorithm>

enum class SmallTokenShape { SelectList, InList, AndChain, NestedParentheses, ManyStatements };

inline const char *shape_name(SmallTokenShape shape)
{
    switch (shape) {
    case SmallTokenShape::SelectList: return "select list";
    case SmallTokenShape::InList: return "IN list";
    case SmallTokenShape::AndChain: return "chain of ANDs";
    case SmallTokenShape::NestedParentheses: return "nested parentheses";
    case SmallTokenShape::ManyStatements: return "statements of IN lists";
    }
    return "";
}

// A statement of the shape, `bytes` long give or take a token; for
// ManyStatements, a batch of reads whose IN lists hold 5000 distinct values.
inline QString small_token_statement(SmallTokenShape shape, qsizetype bytes)
{
    const auto repeated = [&](const QString &head, const QString &unit, const QString &tail) {
        return head + unit.repeated(std::max<qsizetype>(0, (bytes - head.size() - tail.size()) / unit.size())) + tail;
    };
    switch (shape) {
    case SmallTokenShape::SelectList:
        return repeated(QStringLiteral("select 1"), QStringLiteral(",1"), QString());
    case SmallTokenShape::InList:
        return repeated(QStringLiteral("select 1 as x where 1 in (1"), QStringLiteral(",1"), QStringLiteral(")"));
    case SmallTokenShape::AndChain:
        return repeated(QStringLiteral("select 1 as x where 1=1"), QStringLiteral(" and 1=1"), QString());
    case SmallTokenShape::NestedParentheses: {
        const qsizetype depth = std::max<qsizetype>(0, (bytes - 8) / 2);
        return QStringLiteral("select ") + QString(depth, u'(') + u'1' + QString(depth, u')');
    }
    case SmallTokenShape::ManyStatements: {
        QStringList values;
        for (int i = 0; i < 5000; ++i)
            values << QString::number(i);
        const QString statement = QStringLiteral("select count(*) as n from velm_dbase..rule_subject where subject_sysno in (%1)\n")
                                      .arg(values.join(u','));
        return repeated(QString(), statement, QString());
    }
    }
    return {};
}
