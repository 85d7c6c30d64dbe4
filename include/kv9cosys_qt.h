/*
 * kv9cosys-qt — the library's dialogs, message boxes, file dialogs and
 * clipboard as Qt 6 widgets (libkv9cosys-qt.so, link with -lkv9cosys-qt
 * -lkv9cosys). The backend is written on the public dialog interface of
 * kv9cosys.h only. Call from the thread that runs the QApplication, after
 * the QApplication has been made; every dialog then runs on that thread as a
 * modal window over the host's active window.
 */
#ifndef KV9COSYS_QT_H
#define KV9COSYS_QT_H

#include "kv9cosys.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Installs the Qt backend with Kv9SetUiBackend. Returns 1, or 0 when no
 * QApplication exists (nothing is installed then). */
KV9_API int Kv9QtInstallUiBackend(void);

/* Fills *backend with the Qt backend's callbacks without installing them,
 * for a host that wraps some of them before calling Kv9SetUiBackend. */
KV9_API void Kv9QtGetUiBackend(KV9_UI_BACKEND *backend);

#ifdef __cplusplus
}
#endif

#endif
