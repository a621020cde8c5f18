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
    bool open() const { return frame.kind == wire::MessageKind::Open; }
};

// What running a request gives: the encoded reply, or why the connection must
// close (a request whose statement could not be read).
struct RequestOutcome {
    QByteArray reply;
    std::optional<QString> closeReason;
};

// A request frame as it waits; a small one (up to `readAtOnceBytes`) is read
// and its access found now, a larger one where it runs, so that reading it
// holds no other session up. Throws WireError when a small one is malformed.
BatchRequest take_request(wire::Frame frame, BatchExecutor &executor, qsizetype readAtOnceBytes);

// Runs a request as one batch: the first result set (open only; empty when
// the batch returned none) and completion, or the server's error text.
RequestOutcome run_request(BatchExecutor &executor, BatchRequest &request);
