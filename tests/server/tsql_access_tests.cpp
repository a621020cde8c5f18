// Which batches may run on a reader: only what surely reads.
#include "server/tsql/batch_access.h"

#include <gtest/gtest.h>

namespace {

// Each case pairs a batch with the access the classifier must give it. A batch counts as Reads
// only when every statement in every branch surely reads. A write anywhere makes it Writes, and so
// do a transaction statement, an exec of a procedure not known to read, and text that does not
// parse.
TEST(BatchAccess, OnlyBatchesThatSurelyReadRunAsReaders)
{
    struct Case {
        const char *batch;
        BatchAccess access;
    };
    // Each batch is classified on its own, so the order of the cases has no effect.
    const Case cases[] = {
        {"select * from velm_dbase..rule_program where program_id = 1", BatchAccess::Reads},
        {"declare @n int select @n = count(*) from velm_dbase..rule_subject select @n as n", BatchAccess::Reads},
        {"set nocount on select max(ident) from velm_dbase..rule_program", BatchAccess::Reads},
        {"if exists (select 1 from velm_dbase..rule_subject) select 1 else select 2", BatchAccess::Reads},
        {"select a from t where a in (select b from u) union select c from v", BatchAccess::Reads},
        {"exec VELMCC_DB..velm_role_query 0, 12", BatchAccess::Reads},
        {"insert into velm_dbase..rule_subject (subject_id) values ('x')", BatchAccess::Writes},
        {"update velm_dbase..rule_subject set subject_name = 'x'", BatchAccess::Writes},
        {"delete from velm_dbase..rule_subject where ident = 1", BatchAccess::Writes},
        {"declare @pkey int exec ACADEMIC..pGetUniqueKey 710,4, 1, @pkey output select @pkey as pkey", BatchAccess::Writes},
        {"exec velm_dbase..no_such_procedure 1", BatchAccess::Writes},
        {"begin transaction select 1 commit transaction", BatchAccess::Writes},
        {"select 1 rollback transaction", BatchAccess::Writes},
        {"if 1 = 1 begin select 1 end else begin delete from velm_dbase..rule_subject end", BatchAccess::Writes},
        {"if 1 = 1 begin if 2 = 2 update velm_dbase..rule_subject set subject_name = '' end", BatchAccess::Writes},
        {"create table velm_dbase..t (a int)", BatchAccess::Writes},
        {"select from where", BatchAccess::Writes}, // does not parse
        {"", BatchAccess::Reads},
    };
    // The batch text goes into the failure message so that a mismatch names its case; the empty
    // batch holds no statement and is expected to count as Reads.
    for (const Case &c : cases)
        EXPECT_EQ(tsql::accessOf(QString::fromUtf8(c.batch)), c.access) << c.batch;
}

} // namespace
