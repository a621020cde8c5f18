#pragma once
#include "server/batch_executor.h"
#include "wire/frame.h"

#include <QByteArray>
#include <QString>
#include <optional>

// An open or execute request as a session holds it until its turn.
struct BatchRequest {
    wire::Frame frame;                // its payload is dropped once the statement is read
    std::optional<QString> statement; // read at once when small; otherwise where it runs
    BatchAccess access = BatchAccess::Writes;
    qsizetype bytes = 0;              // what it holds while it waits
    qsizetype runningBytes = 0;       // what reading and running a larger one takes on top (0 for a small one)
    bool open() const { return frame.kind == wire::MessageKind::Open; }
};

// What running a request gives: the encoded reply, or why the connection must
// close (a request whose statement could not be read).
struct RequestOutcome {
    QByteArray reply;
    std::optional<QString> closeReason;
};

// A request frame as it waits; a small one is read and its access found
// now, a larger one (its payload left compressed by the frame reader) is
// expanded and read where it runs, so that reading it holds no other session
// up, and it waits at the size it came in. Throws WireError when a small one
// is malformed.
BatchRequest take_request(wire::Frame frame, BatchExecutor &executor);

// Runs a request as one batch: the first result set (open only; empty when
// the batch returned none) and completion, or the server's error text.
RequestOutcome run_request(BatchExecutor &executor, BatchRequest &request);
