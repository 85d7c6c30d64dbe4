// The library-wide last error of the transformation functions: the bottom of
// the transform folder, which every engine and the trans.ini codec report to.
#pragma once

#include "kv9cosys.h"

// Sets the text (256 characters at most); never cleared. The calling
// thread's error state (platform/last_error.h) gets the code (KV9_ERR_...,
// KV9_ERR_POINT when none is given) and the text as well.
void SetTransLastError(const char *text);
void SetTransLastError(int code, const char *text);
void SetTransLastErrorF(const char *format, ...) __attribute__((format(printf, 1, 2)));
void SetTransLastErrorF(int code, const char *format, ...) __attribute__((format(printf, 2, 3)));
// A copy of the text, the calling thread's until its next call.
const char *TransLastError();
// Puts back an earlier text, leaving the thread's error state alone.
void RestoreTransLastError(const char *text);
