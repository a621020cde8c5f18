#pragma once
#include "server/tsql/tsql_engine.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Rows of the first result set, values joined by "|", NULL as "NULL".
inline QStringList result_rows(const BatchResult &result)
{
    QStringList out;
    for (const auto &row : result.rows) {
        QStringList values;
        for (const auto &v : row)
            values << v.value_or(QStringLiteral("NULL"));
        out << values.join(u'|');
    }
    return out;
}

// An engine over a fresh data directory with a small schema of its own:
// enough tables to show each rule of the interpreter.
class TsqlTest : public ::testing::Test {
protected:
    static constexpr const char *kSchema = R"(
BEGIN TRANSACTION
GO
CREATE TABLE velm_dbase..item (
    ident   int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    code    varchar(12) NULL,
    name    varchar(40) NULL,
    credit  float NULL,
    seq     int NULL,
    kind    char(4) NULL,
    made    datetime NULL,
    note    text NULL
)
GO
CREATE TABLE velm_dbase..tag (
    item_code  varchar(12) NOT NULL,
    label      varchar(20) NULL DEFAULT 'none',
    weight     int NULL DEFAULT 1
)
GO
CREATE TABLE velm_dbase..keyed (
    id    int NOT NULL PRIMARY KEY,
    name  varchar(20) NULL
)
GO
CREATE TABLE velm_dbase..rule_program_basic (
    ident int IDENTITY(1,1) NOT NULL PRIMARY KEY, program_id int NULL, rule_year int NULL,
    dep_id varchar(10) NULL, depyr_code varchar(12) NULL, program_type_id int NULL,
    program_credit float NULL, program_name varchar(200) NULL, program_seq int NULL
)
GO
CREATE TABLE velm_dbase..rule_college_use (
    ident int IDENTITY(1,1) NOT NULL PRIMARY KEY, rule_year int NULL, college_id varchar(10) NULL,
    college_depyr_code varchar(12) NULL, program_id int NULL, class_id varchar(10) NULL,
    depyr_code varchar(12) NULL, program_credit float NULL
)
GO
CREATE TABLE velm_dbase..rule_program_selmas (
    program_selmas_id int NULL, rule_year int NULL, dep_id varchar(10) NULL, depyr_code varchar(12) NULL,
    program_n int NULL, program_m int NULL
)
GO
CREATE TABLE velm_dbase..rule_program_seldet (rule_year int NULL, program_selmas_id int NULL, program_id int NULL)
GO
CREATE TABLE velm_dbase..sub_class (class_id varchar(10) NOT NULL PRIMARY KEY, short_name varchar(100) NULL,
    college varchar(100) NULL, dep_level int NULL)
GO
CREATE TABLE velmcc_db..prog_role (ident int NOT NULL PRIMARY KEY, ver_ident int NULL, role_name varchar(100) NULL)
GO
CREATE TABLE velmcc_db..prog_role_member (ident int NOT NULL PRIMARY KEY, role_ident int NULL, user_ident int NULL)
GO
CREATE TABLE ACADEMIC..tbZT_DEPYEAR (depyr_id int NOT NULL PRIMARY KEY, year int NULL, parent int NULL,
    depyr_code varchar(12) NULL, dep_code varchar(10) NULL, dep_name varchar(200) NULL, d_type varchar(4) NULL)
GO
COMMIT TRANSACTION
)";

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        engine = std::make_unique<TsqlEngine>(dir.path(), 1); // reads go through a reader, as when served
        engine->runAdmin(QString::fromUtf8(kSchema));
    }

    // An open request; a BatchError fails the test with its text.
    BatchResult run(const QString &batch)
    {
        try {
            return engine->run(batch, true);
        } catch (const BatchError &e) {
            ADD_FAILURE() << "batch failed: " << e.text().toStdString() << "\n" << batch.toStdString();
            return {};
        }
    }

    // The error text of a batch that must fail.
    QString error(const QString &batch)
    {
        try {
            engine->run(batch, true);
        } catch (const BatchError &e) {
            return e.text();
        }
        return QStringLiteral("(no error)");
    }

    static QStringList rows(const BatchResult &result) { return result_rows(result); }

    // The batch with a comment that makes it longer than any kept compiled:
    // it is compiled statement by statement, its literals bound as written.
    static QString longer(const QString &batch) { return batch + QStringLiteral("\n-- ") + QString(70 * 1024, u'x'); }

    QStringList query(const QString &batch) { return rows(run(batch)); }

    // The first column of the first row.
    QString scalar(const QString &batch)
    {
        const QStringList r = query(batch);
        return r.isEmpty() ? QStringLiteral("(no row)") : r.first().section(u'|', 0, 0);
    }

    // A batch and what it must give: the rows of its first result set, or an error text.
    struct Case {
        const char *batch;
        QStringList rows;
        const char *error = nullptr;
    };

    void check(const std::vector<Case> &cases)
    {
        for (const Case &c : cases) {
            const QString batch = QString::fromUtf8(c.batch);
            if (c.error)
                EXPECT_EQ(error(batch), QString::fromUtf8(c.error)) << c.batch;
            else
                EXPECT_EQ(query(batch), c.rows) << c.batch;
        }
    }

    QTemporaryDir dir;
    std::unique_ptr<TsqlEngine> engine;
};
