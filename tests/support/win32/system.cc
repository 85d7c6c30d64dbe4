// The Windows side of the test support. Child processes are new runs of the
// test program: the body's name, index and arguments travel in the
// environment, which a child inherits, and the start gate is a named event.
#include "processes.h"
#include "test_support.h"

#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {
constexpr char kBodyVar[] = "KV9_TEST_CHILD", kIndexVar[] = "KV9_TEST_CHILD_INDEX",
               kArgsVar[] = "KV9_TEST_CHILD_ARGS", kGateVar[] = "KV9_TEST_CHILD_GATE";
constexpr char kArgSeparator = '\x1f'; // the unit separator: in no path or number
constexpr UINT kKilledCode = 137;      // as a shell reports a SIGKILL
constexpr DWORD kChildLimitMs = 60000;

std::string Env(const char *name) {
    const char *v = std::getenv(name);
    return v ? v : "";
}

HANDLE Start(const char *body, int index, const ChildArgs &args, const std::string &gate) {
    std::string joined;
    for (size_t i = 0; i < args.size(); ++i) joined += (i ? std::string(1, kArgSeparator) : "") + args[i];
    SetEnv(kBodyVar, body);
    SetEnv(kIndexVar, std::to_string(index).c_str());
    SetEnv(kArgsVar, joined.c_str());
    SetEnv(kGateVar, gate.empty() ? nullptr : gate.c_str());
    wchar_t program[MAX_PATH];
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    BOOL ok = CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info);
    for (const char *name : {kBodyVar, kIndexVar, kArgsVar, kGateVar}) SetEnv(name, nullptr);
    if (!ok) return nullptr;
    CloseHandle(info.hThread);
    return info.hProcess;
}
} // namespace

void UseLfOutput() {
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

bool RunChildBodyIfAsked(int *status) {
    const std::string body = Env(kBodyVar);
    if (body.empty()) return false;
    const int index = std::atoi(Env(kIndexVar).c_str());
    ChildArgs args;
    const std::string joined = Env(kArgsVar);
    for (size_t at = 0; !joined.empty() && at <= joined.size();) {
        size_t end = joined.find(kArgSeparator, at);
        if (end == std::string::npos) end = joined.size();
        args.push_back(joined.substr(at, end - at));
        at = end + 1;
    }
    const std::string gate = Env(kGateVar);
    for (const char *name : {kBodyVar, kIndexVar, kArgsVar, kGateVar}) SetEnv(name, nullptr);
    if (!gate.empty()) {
        HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, gate.c_str());
        if (!event || WaitForSingleObject(event, kChildLimitMs) != WAIT_OBJECT_0) {
            *status = 126;
            return true;
        }
        CloseHandle(event);
    }
    ChildBody run = FindChildBody(body);
    *status = run ? run(index, args) : 127;
    return true;
}

bool RunInProcesses(int n, const char *body, const ChildArgs &args) {
    const std::string gate = "kv9-test-gate-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64());
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, gate.c_str());
    if (!event) return false;
    std::vector<HANDLE> children;
    for (int i = 0; i < n; ++i)
        if (HANDLE child = Start(body, i, args, gate)) children.push_back(child);
    SetEvent(event); // every waiting child goes at once
    bool ok = static_cast<int>(children.size()) == n;
    const ULONGLONG deadline = GetTickCount64() + kChildLimitMs;
    for (size_t i = 0; i < children.size(); ++i) {
        HANDLE child = children[i];
        const ULONGLONG now = GetTickCount64();
        if (WaitForSingleObject(child, now < deadline ? static_cast<DWORD>(deadline - now) : 0) != WAIT_OBJECT_0)
            TerminateProcess(child, kKilledCode);
        DWORD code = 1;
        GetExitCodeProcess(child, &code);
        if (code != 0) std::fprintf(stderr, "%s: child %zu exited with %lu\n", body, i, code);
        ok = code == 0 && ok;
        CloseHandle(child);
    }
    CloseHandle(event);
    return ok;
}

ChildProcess::ChildProcess(const char *body, int index, const ChildArgs &args) {
    if (HANDLE child = Start(body, index, args, "")) handle_ = reinterpret_cast<intptr_t>(child);
}

ChildProcess::~ChildProcess() {
    if (!Started()) return;
    if (!waited_) {
        Kill();
        Wait();
    }
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool ChildProcess::Started() const { return handle_ != -1; }

void ChildProcess::Kill() {
    // Fails when the child has ended already: it then was not killed.
    if (Started()) killed_ = TerminateProcess(reinterpret_cast<HANDLE>(handle_), kKilledCode) != 0;
}

ChildProcess::End ChildProcess::Wait() {
    End end;
    HANDLE child = reinterpret_cast<HANDLE>(handle_);
    if (!Started() || WaitForSingleObject(child, INFINITE) != WAIT_OBJECT_0) return end;
    waited_ = true;
    DWORD code = 0;
    GetExitCodeProcess(child, &code);
    end.killed = killed_;
    end.code = killed_ ? -1 : static_cast<int>(code);
    return end;
}

SharedFileMemory::SharedFileMemory(const std::string &path, size_t size) : size_(size) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size), nullptr);
    CloseHandle(file); // the mapping keeps the file
    if (!mapping) return;
    mapping_ = reinterpret_cast<intptr_t>(mapping);
    data_ = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, size);
}

SharedFileMemory::~SharedFileMemory() {
    if (data_) UnmapViewOfFile(data_);
    if (mapping_) CloseHandle(reinterpret_cast<HANDLE>(mapping_));
}

void SetEnv(const char *name, const char *value) {
    // _putenv_s keeps the C library's copy (getenv) and the process's in step;
    // an empty value removes the variable.
    _putenv_s(name, value ? value : "");
}

const char kLibrarySuffix[] = ".dll";
const char kSystemLibrary[] = "kernel32.dll";
const bool kWindows = true;

void LinkProjData(const std::string &from, const std::string &folder) {
    // The files PROJ reads sit at the top of its data folder (proj.db, the
    // grids); its sub-folders are left out.
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    for (const auto &entry : fs::directory_iterator(from)) {
        std::error_code ec;
        if (!entry.is_regular_file(ec)) continue;
        const fs::path to = fs::path(folder) / entry.path().filename();
        fs::create_hard_link(entry.path(), to, ec);
        if (ec) fs::copy_file(entry.path(), to, ec);
    }
}

bool FolderPermissionsBind() { return false; }

int RunShell(const std::string &command, std::string *out) {
    FILE *p = _popen(command.c_str(), "rb");
    if (!p) return -1;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) *out += buf;
    return _pclose(p);
}

SavesFail::SavesFail(const std::string &file) : file_(file) {
    const DWORD attributes = GetFileAttributesA(file.c_str());
    saved_[0] = attributes;
    if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(file.c_str(), attributes | FILE_ATTRIBUTE_READONLY);
}

SavesFail::~SavesFail() {
    if (static_cast<DWORD>(saved_[0]) != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesA(file_.c_str(), static_cast<DWORD>(saved_[0]));
}
