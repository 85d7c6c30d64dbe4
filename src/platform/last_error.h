// The error state of the calling thread: the code (KV9_ERR_..., kv9cosys.h)
// and text of the first failure since the current exported call began. Guard
// (platform/guard.h) clears it at every exported call; the texts the library
// reports (ReportError, the transformations' last error) set it as they go.
// Per thread, so that two threads working on their own records never read
// each other's failure.
#pragma once

#include "kv9cosys.h"

// The calling thread's code. Initial-exec: one store from a point loop, with
// no call into the dynamic loader (four bytes of the static TLS block, which
// a library opened with dlopen may still take). The text sits beside it in
// ordinary thread storage and means something only while the code is set.
extern constinit thread_local int tLastErrorCode __attribute__((tls_model("initial-exec")));

// One store: callable once per point.
inline void ClearLastError() noexcept { tLastErrorCode = KV9_OK; }

// Keeps the first failure of the call: a later, shallower failure (the
// caller's own "could not read" after the reason) neither replaces its code
// nor its text. The text is cut to 511 bytes.
void SetLastError(int code, const char *text) noexcept;

// Work the caller does on the side (reading every entry to build an index)
// must not leave its failures as the call's own: save the state before it
// and put it back after.
struct SavedLastError {
    int code;
    char text[512];
};
void SaveLastError(SavedLastError &saved) noexcept;
void RestoreLastError(const SavedLastError &saved) noexcept;

int LastErrorCode() noexcept;
const char *LastErrorText() noexcept;
