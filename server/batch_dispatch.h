#pragma once
#include "server/batch_executor.h"
#include "wire/frame.h"

#include <QByteArray>

// Runs an open or execute request as one batch and returns the encoded
// reply: the first result set (open only; empty when the batch returned
// none) and completion, or the server's error text. Throws WireError when
// the request itself is malformed.
QByteArray run_request(BatchExecutor &executor, const wire::Frame &request);
