/*
 * Keeps one failure code and one text per thread; the code alone decides whether the text counts,
 * so clearing the code is enough.
 */
#include "platform/last_error.h"

#include "platform/text.h"

constinit thread_local int tLastErrorCode __attribute__((tls_model("initial-exec"))) = KV9_OK;

namespace {

thread_local char tText[512];

} // namespace

void SetLastError(int code, const char *text) noexcept {
    if (tLastErrorCode != KV9_OK || code == KV9_OK) return;
    tLastErrorCode = code;
    CopyBounded(tText, text ? text : "", sizeof tText);
}

void SaveLastError(SavedLastError &saved) noexcept {
    saved.code = tLastErrorCode;
    // After a clear the buffer may still hold an older failure's text, so an empty string is saved
    // instead.
    CopyBounded(saved.text, tLastErrorCode == KV9_OK ? "" : tText, sizeof saved.text);
}

void RestoreLastError(const SavedLastError &saved) noexcept {
    tLastErrorCode = saved.code;
    CopyBounded(tText, saved.text, sizeof tText);
}

int LastErrorCode() noexcept { return tLastErrorCode; }

const char *LastErrorText() noexcept { return tLastErrorCode == KV9_OK ? "" : tText; }
