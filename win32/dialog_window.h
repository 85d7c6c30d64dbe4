// A dialog of the library as a native Win32 dialog. The window is made from
// an in-memory dialog template written from what the public Kv9Dlg functions
// tell of the dialog (caption, size and controls in dialog units), so the
// dialog manager lays it out in the dialog font as it would a resource. The
// controls mirror the dialog's state; every gesture on a control becomes the
// matching Kv9Dlg action, after which the controls are brought back in line
// with the dialog, which may have changed them, ended, or refused.
#pragma once

#include <windows.h>

#include "kv9cosys.h"

// Runs a modal dialog of the library until it ends. owner: the window that
// is disabled meanwhile (the host's, or a dialog of the library). False when
// no window could be made: the library then ends the dialog as Escape would.
bool RunNativeDialog(KV9_DIALOG *dialog, HWND owner);
// The dialog changed a control by itself (0: the dialog and its pages).
void NativeDialogChanged(KV9_DIALOG *dialog, int control);
// The native window showing a dialog or page of the library, or null.
HWND NativeWindowOf(KV9_DIALOG *dialog);
// The window of the innermost modal dialog of the library now shown, or null.
HWND InnermostNativeDialog();
