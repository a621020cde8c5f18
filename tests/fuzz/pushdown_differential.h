#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class TsqlEngine;

namespace fuzz {

// Two engines over stores of the same rows (fuzz_store.h), one compiling
// with the push-down of conditions into derived tables and one without, to
// show that the push-down changes no result: columns, rows and error
// texts.
class PushdownDifferential {
public:
    explicit PushdownDifferential(quint32 dataSeed);
    ~PushdownDifferential();

    // How the two engines' outcomes of a batch differ; empty when they
    // agree, or when the batch would write (it is not run).
    QString difference(const QString &batch);

private:
    QTemporaryDir m_pushedDir;
    QTemporaryDir m_plainDir;
    std::unique_ptr<TsqlEngine> m_pushed;
    std::unique_ptr<TsqlEngine> m_plain;
};

} // namespace fuzz
