// The native backend: the callbacks of KV9_UI_BACKEND on Win32 dialogs,
// message boxes, the common file dialogs and the clipboard. kv9cosys.dll
// installs it when it is loaded, so a Windows host sees the library's
// windows without a call of its own; Kv9SetUiBackend replaces it as any
// backend. A process that cannot make a window (no display under Wine, a
// service's window station) learns so at the first box or dialog: that one
// is answered as without a user, and the library stays headless from then on.
#include <windows.h>

#include <commdlg.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_window.h"
#include "kv9cosys.h"
#include "text.h"

namespace {

// Whether this process can make windows; found out once, at first need.
bool CanShowWindows() {
    static const bool can = [] {
        HWND probe = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        if (!probe) return false;
        DestroyWindow(probe);
        return true;
    }();
    return can;
}

// False, with the library put on its headless backend, when nothing can be shown.
bool Showable() {
    if (CanShowWindows()) return true;
    Kv9SetUiBackend(nullptr);
    return false;
}

// The window our windows belong to: the innermost dialog of the library,
// else the host's active window on this thread.
HWND Owner() {
    if (HWND dialog = InnermostNativeDialog()) return dialog;
    return GetActiveWindow();
}

int MessageBoxCallback(void *, const char *text, const char *caption, int icon, int buttons) {
    if (!Showable()) return 0;
    UINT type = MB_OK;
    switch (buttons & 0xFF) {
    case KV9_BUTTONS_OKCANCEL:
        type = MB_OKCANCEL;
        break;
    case KV9_BUTTONS_YESNO:
        type = MB_YESNO;
        break;
    case KV9_BUTTONS_YESNOCANCEL:
        type = MB_YESNOCANCEL;
        break;
    default:
        break;
    }
    switch (icon) {
    case KV9_ICON_INFORMATION:
        type |= MB_ICONINFORMATION;
        break;
    case KV9_ICON_WARNING:
        type |= MB_ICONWARNING;
        break;
    case KV9_ICON_ERROR:
        type |= MB_ICONERROR;
        break;
    case KV9_ICON_QUESTION:
        type |= MB_ICONQUESTION;
        break;
    default:
        break;
    }
    if ((buttons & KV9_BUTTONS_DEFAULT2) && (buttons & 0xFF) != KV9_BUTTONS_OK) type |= MB_DEFBUTTON2;
    HWND owner = NativeWindowOf(Kv9DlgMessageBoxOwner());
    if (!owner) owner = Owner();
    // The box's answers are the header's: IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7.
    const int answer =
        MessageBoxW(owner, FromCp1252(text).c_str(), FromCp1252(caption).c_str(), type | MB_TASKMODAL * !owner);
    return answer > 0 ? answer : 0;
}

void RunDialogCallback(void *, KV9_DIALOG *dialog) {
    if (!Showable()) return; // ends as Escape would
    RunNativeDialog(dialog, Owner());
}

void ControlChangedCallback(void *, KV9_DIALOG *dialog, int control) {
    NativeDialogChanged(dialog, control);
}

// "Name\0pattern;pattern\0...\0": the filter of the common file dialogs.
std::wstring Filter(const KV9_FILE_DIALOG *r) {
    std::wstring filter;
    for (int i = 0; i < r->typeCount; ++i) {
        filter += FromCp1252(r->typeNames[i]);
        filter.push_back(L'\0');
        filter += FromCp1252(r->typePatterns[i]);
        filter.push_back(L'\0');
    }
    filter.push_back(L'\0');
    return filter;
}

// The save dialog's extension rules, asked of the library while it is open.
UINT_PTR CALLBACK FileHook(HWND hwnd, UINT msg, WPARAM, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(lp));
        return 0;
    }
    if (msg != WM_NOTIFY) return 0;
    const auto *n = reinterpret_cast<const OFNOTIFYW *>(lp);
    const auto *ofn = reinterpret_cast<const OPENFILENAMEW *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!ofn) return 0;
    const auto *request = reinterpret_cast<const KV9_FILE_DIALOG *>(ofn->lCustData);
    HWND dialog = GetParent(hwnd);
    wchar_t typed[MAX_PATH] = L"";
    switch (n->hdr.code) {
    case CDN_FILEOK: {
        const std::string name = ToUtf8(n->lpOFN->lpstrFile);
        if (Kv9FileDlgFileOk(request, static_cast<int>(n->lpOFN->nFilterIndex) - 1, name.c_str()) == 1) return 0;
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 1); // the library told the user why; the dialog stays
        return 1;
    }
    case CDN_TYPECHANGE: {
        SendMessageW(dialog, CDM_GETSPEC, MAX_PATH, reinterpret_cast<LPARAM>(typed));
        char out[1024];
        const std::string name = ToUtf8(typed);
        if (Kv9FileDlgTypeChange(request, static_cast<int>(n->lpOFN->nFilterIndex) - 1, name.c_str(), out,
                                 sizeof out) == 1)
            SendMessageW(dialog, CDM_SETCONTROLTEXT, 0x480 /* edt1: the file name */,
                         reinterpret_cast<LPARAM>(FromUtf8(out).c_str()));
        return 0;
    }
    default:
        return 0;
    }
}

int FileDialogCallback(void *, KV9_FILE_DIALOG *request, char *buffer, size_t size) {
    if (!request || !buffer || size < 2 || !Showable()) return 0;
    const bool save = request->mode == KV9_FILE_SAVE, several = request->mode == KV9_FILE_OPEN_SEVERAL;
    const std::wstring filter = Filter(request), title = FromCp1252(request->title), folder = FromUtf8(request->folder);
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring proposed = FromUtf8(request->fileName);
    if (proposed.size() < file.size()) std::copy(proposed.begin(), proposed.end(), file.begin());
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = Owner();
    ofn.lpstrFilter = request->typeCount > 0 ? filter.c_str() : nullptr;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (request->flags & KV9_FILE_MUST_EXIST) ofn.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    if (request->flags & KV9_FILE_CREATE_PROMPT) ofn.Flags |= OFN_CREATEPROMPT;
    if (request->flags & KV9_FILE_OVERWRITE_PROMPT) ofn.Flags |= OFN_OVERWRITEPROMPT;
    if (several) ofn.Flags |= OFN_ALLOWMULTISELECT;
    if (save && (request->flags & KV9_FILE_SAVE_EXTENSION)) {
        ofn.Flags |= OFN_ENABLEHOOK;
        ofn.lpfnHook = FileHook;
        ofn.lCustData = reinterpret_cast<LPARAM>(request);
    }
    if (!(save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn))) return 0;
    request->typeIndex = ofn.nFilterIndex > 0 ? static_cast<int>(ofn.nFilterIndex) - 1 : 0;
    // Several files come as the folder followed by the names, each ended by
    // a zero; one file as its whole path.
    std::vector<std::string> paths;
    const std::wstring first(file.data());
    for (const wchar_t *p = file.data() + first.size() + 1; several && *p; p += std::wcslen(p) + 1)
        paths.push_back(ToUtf8(first + L"\\" + p));
    if (paths.empty()) paths.push_back(ToUtf8(first));
    std::string out;
    for (const std::string &path : paths) {
        out += path;
        out.push_back('\0');
    }
    if (several) out.push_back('\0');
    if (out.size() > size) return 0; // would not fit: as if cancelled, never cut a path
    std::memcpy(buffer, out.data(), out.size());
    return 1;
}

int SetClipboardTextCallback(void *, const char *text) {
    if (!Showable() || !OpenClipboard(Owner())) return 0;
    const std::wstring wide = FromCp1252(text);
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    bool put = false;
    if (EmptyClipboard()) {
        if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
            std::memcpy(GlobalLock(memory), wide.c_str(), bytes);
            GlobalUnlock(memory);
            put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
            if (!put) GlobalFree(memory);
        }
    }
    CloseClipboard();
    return put ? 1 : 0;
}

int ScreenCallback(void *, KV9_SCREEN *screen) {
    if (!screen) return 0;
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    POINT cursor{x + w / 2, y + h / 2};
    GetCursorPos(&cursor);
    if (w <= 0 || h <= 0) return 0;
    *screen = KV9_SCREEN{x, y, x + w, y + h, cursor.x, cursor.y};
    return 1;
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID);
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    // Input boxes are dialogs of the library once runDialog is given.
    KV9_UI_BACKEND backend{};
    backend.size = sizeof backend;
    backend.messageBox = MessageBoxCallback;
    backend.runDialog = RunDialogCallback;
    backend.controlChanged = ControlChangedCallback;
    backend.fileDialog = FileDialogCallback;
    backend.setClipboardText = SetClipboardTextCallback;
    backend.screen = ScreenCallback;
    Kv9SetUiBackend(&backend);
    return TRUE;
}
