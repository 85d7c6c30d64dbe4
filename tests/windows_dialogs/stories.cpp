// The library's dialogs as native Win32 windows, played as a person plays
// them: a host opens a dialog through the public functions on its main
// thread (kv9cosys.dll shows it with its native backend), and a second
// thread finds the dialog window, fills its controls and presses its buttons
// with window messages, as a test robot or an accessibility tool would. Each
// story works on a copy of the delivered catalogue and checks what the
// catalogue holds afterwards. With a folder for pictures, the dialogs met on
// the way are saved there as PNG files (README shows them).
//
//   stories.exe STORY SYS_FOLDER WORK_FOLDER [PICTURE_FOLDER]
#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kv9cosys.h"
#include "png.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSystems = 1057;         // list of the systems dialog
constexpr int kDatums = 1059;          // list of the datums dialog
constexpr int kTransformations = 1034; // list of the choose dialog
constexpr int kMessageText = 0xFFFF;   // the static of a message box that holds its text

DWORD gHostThread = 0;
HWND gHostWindow = nullptr; // the host's own window, active when it opens a dialog
fs::path gPictures;

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void Check(bool ok, const std::string &what) {
    if (!ok) throw Failure(what);
}

std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::wstring Wide(const std::string &text) {
    std::wstring out(text.size(), L'\0');
    const int n = MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                      static_cast<int>(out.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string Narrow(const std::wstring &text) {
    std::string out(text.size(), '\0');
    const int n = WideCharToMultiByte(1252, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                      static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(static_cast<size_t>(n));
    return out;
}

// ---------------------------------------------------------------------------
// Finding windows
// ---------------------------------------------------------------------------

// The dialog windows of the host's thread that take input now: visible and
// enabled, so a dialog under a nested one is passed over. A dialog exists
// before its initialisation ran: it counts once it is shown.
std::vector<HWND> ActiveDialogs() {
    std::vector<HWND> found;
    EnumThreadWindows(
        gHostThread,
        [](HWND hwnd, LPARAM out) -> BOOL {
            wchar_t cls[32] = L"";
            GetClassNameW(hwnd, cls, 32);
            if (std::wcscmp(cls, L"#32770") == 0 && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd))
                reinterpret_cast<std::vector<HWND> *>(out)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Waits for the dialog that holds control (a bounded wait for a window to
// come up, not a measure of speed: a story that fails ends here).
HWND WaitFor(int control, const char *what) {
    for (int tries = 0; tries < 600; ++tries) {
        for (HWND dialog : ActiveDialogs())
            if (GetDlgItem(dialog, control)) {
                // Messages the window has queued (its first refresh) are handled first.
                SendMessageW(dialog, WM_NULL, 0, 0);
                return dialog;
            }
        Sleep(50);
    }
    throw Failure(std::string("no window came up: ") + what);
}

// Waits until a window has gone (a dialog that ended may still be on the
// screen for a moment, and a later one of the same kind must not be taken for it).
void WaitGone(HWND window) {
    for (int tries = 0; tries < 600 && IsWindow(window); ++tries)
        Sleep(50);
    Check(!IsWindow(window), "a dialog stayed open");
}

HWND Item(HWND dialog, int control) {
    HWND item = GetDlgItem(dialog, control);
    Check(item != nullptr, "no control " + std::to_string(control));
    return item;
}

// ---------------------------------------------------------------------------
// Acting: window messages
// ---------------------------------------------------------------------------

// Presses a button. Posted: the press may open a nested dialog, and the
// host's thread is then busy with it.
void Press(HWND dialog, int control) {
    PostMessageW(Item(dialog, control), BM_CLICK, 0, 0);
}

// Replaces an edit's text; the edit tells the dialog of the change.
void Type(HWND dialog, int control, const std::string &text) {
    SendMessageW(Item(dialog, control), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

std::string Text(HWND dialog, int control) {
    wchar_t buffer[1024] = L"";
    GetDlgItemTextW(dialog, control, buffer, 1024);
    return Narrow(buffer);
}

// The row whose first cell is text, or -1.
int RowWith(HWND dialog, int list, const std::string &text) {
    const std::wstring wide = Wide(text);
    LVFINDINFOW find{};
    find.flags = LVFI_STRING;
    find.psz = wide.c_str();
    return static_cast<int>(
        SendMessageW(Item(dialog, list), LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

bool RowSelected(HWND dialog, int list, int row) {
    return SendMessageW(Item(dialog, list), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) != 0;
}

// Clicks the row whose first cell is text, in the middle of its label.
void ClickRow(HWND dialog, int list, const std::string &text) {
    const int row = RowWith(dialog, list, text);
    Check(row >= 0, "no row " + text);
    HWND view = Item(dialog, list);
    RECT r{};
    r.left = LVIR_LABEL;
    SendMessageW(view, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    SendMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    Check(RowSelected(dialog, list, row), "row " + text + " not selected by the click");
}

// Presses a key while a list has the focus.
void ListKey(HWND dialog, int list, WPARAM key) {
    SendMessageW(Item(dialog, list), WM_KEYDOWN, key, 0);
    SendMessageW(Item(dialog, list), WM_KEYUP, key, 0);
}

std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *wide = static_cast<const wchar_t *>(GlobalLock(data))) {
            text = Narrow(wide);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// ---------------------------------------------------------------------------
// Pictures
// ---------------------------------------------------------------------------

// The window as the screen shows it, frame and caption included.
void Picture(HWND window, const char *name) {
    if (gPictures.empty()) return;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    SendMessageW(window, WM_NULL, 0, 0);
    RECT r;
    GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    const auto *bgra = static_cast<const unsigned char *>(bits);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        rgb[i * 3] = bgra[i * 4 + 2];
        rgb[i * 3 + 1] = bgra[i * 4 + 1];
        rgb[i * 3 + 2] = bgra[i * 4];
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    Check(WritePng(gPictures / name, w, h, rgb), std::string("could not write ") + name);
}

// ---------------------------------------------------------------------------
// Stories
// ---------------------------------------------------------------------------

struct Story {
    std::function<void()> user; // the person at the windows
    std::function<void()> host; // the host's call that opens the dialog, then its checks
};

struct Folders {
    fs::path sys, data;
};

// A new system from the focused row: typed in the edit dialog, saved in the
// Data cosys.ini with its Id in capitals, listed when the edit closes.
Story NewSystem(const Folders &f) {
    auto listed = std::make_shared<bool>(false);
    return {[listed] {
                HWND list = WaitFor(kSystems, "systems list");
                Check(GetWindow(list, GW_OWNER) == gHostWindow, "the list is not owned by the host's window");
                ClickRow(list, kSystems, "NGO II");
                Press(list, 1002); // New...
                HWND edit = WaitFor(1006, "system edit");
                Type(edit, 1006, "wine test");
                Type(edit, 1007, "System typed in a native window");
                Check(Text(edit, 1006) == "WINE TEST", "the Id edit shows " + Text(edit, 1006));
                Picture(edit, "win32-system-edit.png");
                Check(GetWindow(edit, GW_OWNER) == list, "the edit is not owned by the list");
                Press(edit, 1); // OK
                list = WaitFor(kSystems, "systems list after the edit");
                const int row = RowWith(list, kSystems, "WINE TEST");
                *listed = row >= 0 && RowSelected(list, kSystems, row);
                Picture(list, "win32-systems.png");
                Press(list, 1); // Close
            },
            [listed, f] {
                Check(CoSysShowListDlg(nullptr) == 1, "the list did not end with Close");
                Check(*listed, "the new system is not the selected row of the list");
                const std::string data = ReadFile(f.data / "cosys.ini");
                Check(data.find("\nWINE TEST=") != std::string::npos, "WINE TEST not in the Data cosys.ini");
                Check(data.find("System typed in a native window") != std::string::npos, "the name was not saved");
            }};
}

// C in the datum list copies its rows (all of them, as a list of single
// rows does) to the Windows clipboard. A datum that a
// system uses cannot be deleted: a native message box, owned by the datum
// list, says which; the datum stays and nothing is written.
Story DatumInUse(const Folders &f) {
    auto told = std::make_shared<std::string>();
    auto kept = std::make_shared<bool>(false);
    auto copied = std::make_shared<std::string>();
    return {[told, kept, copied] {
                HWND systems = WaitFor(kSystems, "systems list");
                Press(systems, 1058); // Datum...
                HWND datums = WaitFor(kDatums, "datum list");
                ClickRow(datums, kDatums, "HD72");
                ListKey(datums, kDatums, 'C');
                *copied = ClipboardText();
                Picture(datums, "win32-datums.png");
                Press(datums, 1004); // Delete
                HWND box = WaitFor(kMessageText, "message box");
                *told = Text(box, kMessageText);
                Check(GetWindow(box, GW_OWNER) == datums, "the message box is not owned by the datum list");
                Picture(box, "win32-message.png");
                Press(box, IDOK);
                datums = WaitFor(kDatums, "datum list after the message");
                *kept = RowWith(datums, kDatums, "HD72") >= 0;
                Press(datums, 1); // Close
                Press(WaitFor(kSystems, "systems list after the datums"), 1);
            },
            [told, kept, copied, f] {
                Check(CoSysShowListDlg(nullptr) == 1, "the list did not end with Close");
                Check(copied->rfind("NGO1948\t", 0) == 0 &&
                          copied->find("\nHD72\tHungarian Datum 1972\t") != std::string::npos,
                      "the clipboard holds: " + *copied);
                Check(*told == "Cannot delete datum.\nIt is in use by coordinate system HD72 EOV.",
                      "the message box said: " + *told);
                Check(*kept, "HD72 is gone from the list");
                Check(!fs::exists(f.data / "cosys.ini"), "a refused delete wrote the Data cosys.ini");
            }};
}

// A pair's transformation chosen the other way round: its Id comes back
// with direction 1 (reverse). Escape on a second run cancels.
Story ChooseReverse(const Folders &) {
    return {[] {
                HWND choose = WaitFor(kTransformations, "choose transformation");
                ClickRow(choose, kTransformations, "EUR32-NGO3 Oslo");
                Picture(choose, "win32-choose-transformation.png");
                Press(choose, 1); // OK
                WaitGone(choose);
                choose = WaitFor(kTransformations, "choose transformation, second run");
                // Escape as the dialog manager sends it.
                PostMessageW(choose, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            },
            [] {
                char from[51] = "NGO III", to[51] = "EUR89 32", chosen[51] = "";
                int direction = -1;
                Check(boTransShowChooseDlgEx(nullptr, from, sizeof from, to, sizeof to, chosen, sizeof chosen,
                                             &direction) == 1,
                      "the choice was not taken");
                Check(std::string(chosen) == "EUR32-NGO3 Oslo", std::string("chosen: ") + chosen);
                Check(direction == 1, "direction " + std::to_string(direction));
                chosen[0] = '\0';
                Check(boTransShowChooseDlgEx(nullptr, from, sizeof from, to, sizeof to, chosen, sizeof chosen,
                                             &direction) == 0,
                      "Escape did not cancel");
            }};
}

// The shown page of a dialog's tab control that holds control, or null.
HWND ShownPage(HWND dialog, int control) {
    for (HWND child = FindWindowExW(dialog, nullptr, L"#32770", nullptr); child;
         child = FindWindowExW(dialog, child, L"#32770", nullptr))
        if (IsWindowVisible(child) && GetDlgItem(child, control)) return child;
    return nullptr;
}

// Clicks a tab of a tab control, as the mouse does.
void ClickTab(HWND dialog, int tabControl, int item) {
    HWND tabs = Item(dialog, tabControl);
    RECT r{};
    SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(tabs, WM_LBUTTONUP, 0, at);
    SendMessageW(dialog, WM_NULL, 0, 0);
}

// A new recursive transformation: the type chosen in the chooser's combo
// box, its parameters on pages inside a tab control. A value typed on one
// page is kept when another tab's page replaces it and it comes back.
Story RecursivePages(const Folders &f) {
    auto kept = std::make_shared<std::string>();
    return {[kept] {
                HWND list = WaitFor(kTransformations, "transformation list");
                Press(list, 1002); // New...
                HWND chooser = WaitFor(1041, "transformation type chooser");
                HWND combo = Item(chooser, 1041);
                const LRESULT item = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                  reinterpret_cast<LPARAM>(L"Recursive"));
                Check(item >= 0, "no Recursive in the chooser");
                // A choice in a drop-down list: the new selection, then its notification.
                SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
                SendMessageW(chooser, WM_COMMAND, MAKEWPARAM(1041, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
                Press(chooser, 1); // OK
                HWND edit = WaitFor(1045, "recursive transformation edit");
                Check(ShownPage(edit, 1046) != nullptr, "the first page is not shown");
                ClickTab(edit, 1045, 1);
                HWND page = ShownPage(edit, 1035);
                Check(page != nullptr, "the A page is not shown after its tab was clicked");
                Type(page, 1035, "12.5");
                ClickTab(edit, 1045, 2);
                Check(ShownPage(edit, 1035) == nullptr || ShownPage(edit, 1050) != nullptr, "the B page is not shown");
                ClickTab(edit, 1045, 1);
                page = ShownPage(edit, 1035);
                Check(page != nullptr, "the A page did not come back");
                *kept = Text(page, 1035);
                Picture(edit, "win32-recursive-edit.png");
                Press(edit, 2); // Cancel
                WaitGone(edit);
                Press(WaitFor(kTransformations, "transformation list after the edit"), 1);
            },
            [kept, f] {
                Check(boTransShowListDlg(nullptr) == 1, "the list did not end with Close");
                Check(*kept == "12.5", "A0 came back as " + *kept);
                Check(!fs::exists(f.data / "trans.ini"), "a cancelled edit wrote the Data trans.ini");
            }};
}

// Chooses an item of a drop-down list: the new selection, then its notification.
void Choose(HWND dialog, int control, int item) {
    HWND combo = Item(dialog, control);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(control, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// The file name field of a common file dialog: its one visible edit (the
// dialog's layout differs between versions of the common controls).
HWND FileNameField(HWND box) {
    HWND found = nullptr;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM out) -> BOOL {
            wchar_t cls[16] = L"";
            GetClassNameW(child, cls, 16);
            if (_wcsicmp(cls, L"Edit") != 0 || !IsWindowVisible(child)) return TRUE;
            *reinterpret_cast<HWND *>(out) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    Check(found != nullptr, "no file name field in the file dialog");
    return found;
}

HWND WaitForTitled(const wchar_t *title) {
    for (int tries = 0; tries < 600; ++tries) {
        for (HWND dialog : ActiveDialogs()) {
            wchar_t text[256] = L"";
            GetWindowTextW(dialog, text, 256);
            if (std::wcscmp(text, title) == 0) {
                SendMessageW(dialog, WM_NULL, 0, 0);
                return dialog;
            }
        }
        Sleep(50);
    }
    throw Failure("no window came up: " + Narrow(title));
}

// A geoid file chosen in the common open dialog behind the edit's browse
// button lands in the edit's file field, as the dialog returned it.
Story GeoidFile(const Folders &f) {
    auto shown = std::make_shared<std::string>();
    const std::wstring file = (f.sys / "cosys.ini").make_preferred().wstring();
    return {[shown, file] {
                HWND list = WaitFor(1031, "geoid list"); // its Standard button
                Press(list, 1002);                       // New...
                HWND edit = WaitFor(1079, "geoid edit");
                Choose(edit, 1105, 2); // a geoid model file
                Check(IsWindowEnabled(Item(edit, 1080)), "the file's browse button is not enabled");
                Press(edit, 1080);
                HWND box = WaitForTitled(L"Select geoide file");
                SendMessageW(FileNameField(box), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()));
                Picture(box, "win32-file-open.png");
                Press(box, IDOK);
                WaitGone(box);
                edit = WaitFor(1079, "geoid edit after the file dialog");
                *shown = Text(edit, 1079);
                Press(edit, 2); // Cancel
                WaitGone(edit);
                Press(WaitFor(1031, "geoid list after the edit"), 1);
            },
            [shown, file, f] {
                Check(CoSysGeoideShowListDlg(nullptr) == 1, "the list did not end with Close");
                Check(Wide(*shown) == file, "the file field shows " + *shown);
                Check(!fs::exists(f.data / "cosys.ini"), "a cancelled edit wrote the Data cosys.ini");
            }};
}

// Without a display (Wine with no X server, a service's window station) the
// native backend cannot make a window: the first dialog ends at once as
// Escape would, and from then on the library is headless, so a dialog
// function answers 0 at once and nothing waits for a user who is not there.
Story NoDisplay(const Folders &f) {
    return {[] {},
            [f] {
                Check(CoSysShowListDlg(nullptr) == 0, "the first list did not end at once");
                Check(CoSysShowListDlg(nullptr) == 0, "the second list did not end at once");
                char from[51] = "NGO III", to[51] = "EUR89 32", chosen[51] = "";
                int direction = -1;
                Check(boTransShowChooseDlgEx(nullptr, from, sizeof from, to, sizeof to, chosen, sizeof chosen,
                                             &direction) == 0,
                      "a choice was made without a user");
                Check(!fs::exists(f.data / "cosys.ini"), "the Data cosys.ini was written");
            }};
}

const std::map<std::string, Story (*)(const Folders &)> kStories = {
    {"no_display", NoDisplay}, {"recursive_pages", RecursivePages}, {"geoid_file", GeoidFile},
    {"new_system", NewSystem}, {"datum_in_use", DatumInUse},        {"choose_reverse", ChooseReverse},
};

} // namespace

int main(int argc, char **argv) {
    if (argc < 4 || !kStories.count(argv[1])) {
        std::fprintf(stderr, "usage: stories.exe STORY SYS_FOLDER WORK_FOLDER [PICTURE_FOLDER]\nstories:");
        for (const auto &[name, make] : kStories)
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    const fs::path work = fs::path(argv[3]) / argv[1];
    const Folders folders{work / "sys", work / "data"};
    fs::remove_all(work);
    fs::create_directories(folders.sys);
    fs::create_directories(folders.data);
    for (const char *file : {"cosys.ini", "trans.ini"})
        fs::copy_file(fs::path(argv[2]) / file, folders.sys / file);
    if (argc > 4) {
        gPictures = argv[4];
        fs::create_directories(gPictures);
    }
    const std::string sysText = ReadFile(folders.sys / "cosys.ini");
    CoSysSetPaths(folders.sys.string().c_str(), folders.data.string().c_str());
    vTransSetPaths(folders.sys.string().c_str(), folders.data.string().c_str());
    gHostThread = GetCurrentThreadId();
    // The host's main window: the library's dialogs are owned by it.
    gHostWindow = CreateWindowExW(0, L"Static", L"kv9cosys host", WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 300, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    if (gHostWindow) SetActiveWindow(gHostWindow);

    Story story = kStories.at(argv[1])(folders);
    std::string userFailure;
    std::atomic<bool> hostDone = false;
    std::thread user([&] {
        try {
            story.user();
            // The last step ends the host's call: a dialog still open then
            // waits for a step the story does not take.
            for (int tries = 0; tries < 600 && !hostDone; ++tries)
                Sleep(50);
            Check(hostDone, "a dialog stayed open after the last step");
        } catch (const std::exception &e) {
            userFailure = e.what();
            // Close whatever is open so that the host's call returns.
            for (int round = 0; round < 50 && !hostDone; ++round) {
                for (HWND dialog : ActiveDialogs())
                    PostMessageW(dialog, WM_CLOSE, 0, 0);
                Sleep(100);
            }
        }
    });
    std::string hostFailure;
    try {
        story.host();
        Check(ReadFile(folders.sys / "cosys.ini") == sysText, "the Sys cosys.ini was changed");
    } catch (const std::exception &e) {
        hostFailure = e.what();
    }
    hostDone = true;
    user.join();
    if (!userFailure.empty() || !hostFailure.empty()) {
        std::printf("FAILED %s: %s%s%s\n", argv[1], userFailure.c_str(), userFailure.empty() ? "" : "; ",
                    hostFailure.c_str());
        return 1;
    }
    std::printf("passed %s\n", argv[1]);
    return 0;
}
