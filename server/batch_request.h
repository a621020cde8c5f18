#pragma once
#include "server/batch_executor.h"
#include "wire/frame.h"

#include <QByteArray>
#include <QString>
#include <optional>

// What a larger request takes while it is read and run, `expandedBytes`
// being its statement as it came (expanded, code page 950): while it is
// read, its body and the text read from it (two bytes a character) at once;
// then the text, and what the one statement held at a time takes (a long
// batch is compiled statement by statement): parsed and compiled, up to
// about 300 bytes a term at once, then SQLite's preparing of it, 200 to 400
// bytes a term beside the compiled statement. The statement limits keep
// that under some 20 MiB: 10 to 14 MiB for a statement at its limits, up to
// 17 MiB for one of CASE branches (bench_statement_memory). The one place
// this figure is kept.
constexpr qsizetype runningBytesFor(qsizetype expandedBytes)
{
    return 3 * expandedBytes + 20 * 1024 * 1024;
}

// An open or execute request as a session holds it until its turn.
struct BatchRequest {
    wire::Frame frame;                // its payload is dropped once the statement is read
    std::optional<QString> statement; // read at once when small; a larger one once its turn comes
    BatchAccess access = BatchAccess::Writes; // known once the statement is read
    qsizetype bytes = 0;              // what it holds while it waits
    qsizetype runningBytes = 0;       // what reading and running a larger one takes on top (0 for a small one)
    bool larger() const { return runningBytes > 0; }
    bool open() const { return frame.kind == wire::MessageKind::Open; }
};

// What running a request gives: the encoded reply, or why the connection must
// close (a request whose statement could not be read).
struct RequestOutcome {
    QByteArray reply;
    std::optional<QString> closeReason;
};

// A request frame as it waits. A small one is read and its access found now.
// A larger one (its payload left compressed by the frame reader) waits at
// the size it came in, so that a session's queue stays small, and is read
// by read_request when its turn comes, off the thread that reads the
// sessions. Throws WireError when a small one is malformed.
BatchRequest take_request(wire::Frame frame, BatchExecutor &executor);

// Expands and reads a larger request's statement and finds its access
// (nothing to do for a small one). An outcome comes back only when the
// statement cannot be read: the connection closes.
std::optional<RequestOutcome> read_request(BatchExecutor &executor, BatchRequest &request);

// Runs a request whose statement is read as one batch: the first result set
// (open only; empty when the batch returned none) and completion, or the
// server's error text.
RequestOutcome run_request(BatchExecutor &executor, const BatchRequest &request);
