// cosys dialog: the library's dialogs in real windows (the Qt backend of
// libkv9cosys-qt), exactly as a host shows them.
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli.h"
#include "kv9cosys.h"

#ifdef KV9_WITH_QT
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>

#include "kv9cosys_qt.h"
#endif

namespace {

// Options handed to Qt.
struct QtOptions {
    std::string platform;
    std::vector<std::string> args;
};

void AddQtOptions(CLI::App &cmd, QtOptions &o) {
    cmd.add_option("--platform", o.platform, "Qt platform plugin (xcb, wayland, offscreen, ...)");
    cmd.add_option("--qt", o.args, "an option for Qt as it is, e.g. --qt=-style=fusion (repeatable)")
        ->allow_extra_args(false);
}

#ifdef KV9_WITH_QT
bool HasDisplay(const QtOptions &o) {
    auto set = [](const char *name) {
        const char *v = std::getenv(name);
        return v && *v;
    };
    if (!o.platform.empty() || set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return true;
    for (const std::string &a : o.args)
        if (a.rfind("-platform", 0) == 0 || a.rfind("--platform", 0) == 0) return true;
    return false;
}

// Whether the local X server DISPLAY names (":N", ":N.S", "unix:N") accepts
// a connection on its socket (the file one or the abstract one). Qt's xcb
// plugin aborts the program when the server does not answer; a remote
// display ("host:N") is left to Qt.
bool LocalXServerAnswers(const char *display) {
    std::string d = display;
    if (d.rfind("unix:", 0) == 0) d.erase(0, 4);
    if (d.empty() || d[0] != ':') return true;
    const std::string number = d.substr(1, d.find('.') - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
    const std::string path = "/tmp/.X11-unix/X" + number;
    for (bool abstract : {false, true}) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path + (abstract ? 1 : 0), path.c_str(), path.size());
        const socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return true;
        const bool ok = connect(fd, reinterpret_cast<const sockaddr *>(&addr), len) == 0;
        close(fd);
        if (ok) return true;
    }
    return false;
}
#endif

// Runs show with the Qt backend installed; 0 when the dialog ended with its
// positive result (1), 3 when it was cancelled or closed.
int InWindows(const char *name, const QtOptions &o, const std::function<int()> &show) {
#ifdef KV9_WITH_QT
    if (!HasDisplay(o))
        return Fail("dialog %s: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                    "run it on a desktop or pass --platform offscreen", name);
    // Without a platform chosen, Qt takes X11 when DISPLAY is set.
    const char *display = std::getenv("DISPLAY"), *wayland = std::getenv("WAYLAND_DISPLAY"),
               *platform = std::getenv("QT_QPA_PLATFORM");
    const bool chosen = !o.platform.empty() || (platform && *platform) || (wayland && *wayland);
    bool platformArg = false;
    for (const std::string &a : o.args) platformArg |= a.rfind("-platform", 0) == 0 || a.rfind("--platform", 0) == 0;
    if (!chosen && !platformArg && display && *display && !LocalXServerAnswers(display))
        return Fail("dialog %s: the X display '%s' does not answer; "
                    "run it on a desktop or pass --platform offscreen", name, display);
    std::vector<std::string> args{"cosys"};
    if (!o.platform.empty()) args.insert(args.end(), {"-platform", o.platform});
    args.insert(args.end(), o.args.begin(), o.args.end());
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());
    QApplication app(argc, argv.data());
    Kv9QtInstallUiBackend();
    const int result = show();
    Kv9SetUiBackend(nullptr);
    return result == 1 ? 0 : 3;
#else
    (void)o;
    (void)show;
    return Fail("dialog %s: this cosys was built without Qt 6 Widgets", name);
#endif
}

} // namespace

CommandRun DefineDialogShowing(CLI::App &cmd, ShowDialog show) {
    auto o = std::make_shared<QtOptions>();
    AddQtOptions(cmd, *o);
    const std::string name = cmd.get_name();
    return [o, name, show](const CliContext &) { return InWindows(name.c_str(), *o, [show] { return show(nullptr); }); };
}

CommandRun DefineDialogChoose(CLI::App &cmd) {
    struct Args {
        QtOptions qt;
        bool height = false;
        std::string from, to;
    };
    auto a = std::make_shared<Args>();
    AddQtOptions(cmd, a->qt);
    cmd.add_flag("--height", a->height, "a height transformation between vertical systems");
    cmd.add_option("FROM", a->from, "Id of the system to transform from")->required();
    cmd.add_option("TO", a->to, "Id of the system to transform to")->required();
    // Prints the chosen transformation and its direction ("standard" or
    // "reverse") with the two systems as the user left them.
    return [a](const CliContext &) {
        char from[51], to[51], chosen[51] = "";
        std::snprintf(from, sizeof from, "%s", a->from.c_str());
        std::snprintf(to, sizeof to, "%s", a->to.c_str());
        int direction = 0;
        auto choose = a->height ? boTransShowChooseHeightDlgEx : boTransShowChooseDlgEx;
        const int status = InWindows("choose", a->qt, [&] {
            return choose(nullptr, from, sizeof from, to, sizeof to, chosen, sizeof chosen, &direction);
        });
        if (status == 0) std::printf("%s\t%s\t%s\t%s\n", chosen, direction ? "reverse" : "standard", from, to);
        return status;
    };
}
