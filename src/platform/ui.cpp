#include "platform/ui.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

HeadlessUi gHeadless;
thread_local int tBoxDepth = 0; // message boxes being shown by the host
UiBackend *gActive = &gHeadless;
std::string gClipboard;

// Host callbacks installed through the C interface.
class HostUi : public UiBackend {
public:
    KV9_UI_BACKEND cb{};
    bool ShowsDialogs() const override { return cb.runDialog != nullptr; }
    void RunDialog(KV9_DIALOG *d) override {
        if (cb.runDialog) cb.runDialog(cb.user, d);
    }
    void ControlChanged(KV9_DIALOG *d, int control) override {
        if (cb.controlChanged) cb.controlChanged(cb.user, d, control);
    }
    bool FileDialog(KV9_FILE_DIALOG &request, std::string &paths) override {
        if (!cb.fileDialog) return false;
        std::vector<char> buffer(65536, '\0');
        if (!cb.fileDialog(cb.user, &request, buffer.data(), buffer.size() - 2)) return false;
        // A list of paths ends at the first empty one; a single path at its zero.
        size_t end = 0;
        while (end + 1 < buffer.size() && buffer[end] != '\0') {
            end += std::strlen(buffer.data() + end) + 1;
            if (request.mode != KV9_FILE_OPEN_SEVERAL) break;
        }
        paths.assign(buffer.data(), end);
        return end > 0;
    }
    bool SetClipboardText(const std::string &text) override {
        if (!cb.setClipboardText) return UiBackend::SetClipboardText(text);
        return cb.setClipboardText(cb.user, text.c_str()) != 0;
    }
    KV9_SCREEN Screen() override {
        KV9_SCREEN s{};
        if (cb.screen && cb.screen(cb.user, &s) && s.right > s.left && s.bottom > s.top) return s;
        return UiBackend::Screen();
    }
    int MessageBox(const std::string &text, const std::string &caption, int icon, int buttons) override {
        if (!cb.messageBox) return gHeadless.MessageBox(text, caption, icon, buttons);
        struct Depth {
            Depth() { ++tBoxDepth; }
            ~Depth() { --tBoxDepth; }
        } depth;
        const int answer = cb.messageBox(cb.user, text.c_str(), caption.c_str(), icon, buttons);
        // 0: the host could not show the box (no display): answered as without a user.
        return answer != 0 ? answer : gHeadless.MessageBox(text, caption, icon, buttons);
    }
    bool InputText(const std::string &prompt, const std::string &caption, std::string &value) override {
        if (!cb.inputText) return gHeadless.InputText(prompt, caption, value);
        char buf[1024];
        std::snprintf(buf, sizeof buf, "%s", value.c_str());
        if (!cb.inputText(cb.user, prompt.c_str(), caption.c_str(), buf, sizeof buf)) return false;
        buf[sizeof buf - 1] = '\0';
        value = buf;
        return true;
    }
};
HostUi gHost;

std::string OneLine(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (i + 1 < text.size()) out += " | ";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

bool InHostMessageBox() { return tBoxDepth > 0; }

bool UiBackend::SetClipboardText(const std::string &text) {
    gClipboard = text;
    return true;
}

KV9_SCREEN UiBackend::Screen() { return KV9_SCREEN{0, 0, 1920, 1080, 960, 540}; }

const std::string &ProcessClipboard() { return gClipboard; }

int DefaultAnswer(int buttons) {
    if (buttons & KV9_BUTTONS_DEFAULT2) {
        switch (buttons & 0xff) {
        case KV9_BUTTONS_OKCANCEL: return KV9_ANSWER_CANCEL;
        case KV9_BUTTONS_YESNO:
        case KV9_BUTTONS_YESNOCANCEL: return KV9_ANSWER_NO;
        default: break;
        }
    }
    switch (buttons & 0xff) {
    case KV9_BUTTONS_YESNO:
    case KV9_BUTTONS_YESNOCANCEL: return KV9_ANSWER_YES;
    default: return KV9_ANSWER_OK;
    }
}

int HeadlessUi::MessageBox(const std::string &text, const std::string &caption, int, int buttons) {
    std::string line = caption.empty() ? OneLine(text) : caption + ": " + OneLine(text);
    std::fprintf(stderr, "kv9cosys: %s\n", line.c_str());
    return DefaultAnswer(buttons);
}

bool HeadlessUi::InputText(const std::string &, const std::string &, std::string &) { return true; }

int ScriptedUi::MessageBox(const std::string &text, const std::string &caption, int icon, int buttons) {
    messages.push_back({text, caption, icon, buttons});
    if (answers.empty()) return DefaultAnswer(buttons);
    int a = answers.front();
    answers.pop_front();
    return a;
}

bool ScriptedUi::InputText(const std::string &prompt, const std::string &, std::string &value) {
    prompts.push_back(prompt);
    if (inputs.empty()) return true;
    std::optional<std::string> next = inputs.front();
    inputs.pop_front();
    if (!next) return false;
    value = *next;
    return true;
}

std::string ScriptedUi::Texts() const {
    std::string all;
    for (const Message &m : messages) {
        if (!all.empty()) all += '\n';
        all += m.text;
    }
    return all;
}

UiBackend &Ui() { return *gActive; }

void SetUi(UiBackend *backend) { gActive = backend ? backend : &gHeadless; }

ScopedUi::ScopedUi(UiBackend &b) : previous_(&Ui()) { SetUi(&b); }
ScopedUi::~ScopedUi() { SetUi(previous_); }

void SetHostUi(const KV9_UI_BACKEND *backend) {
    if (!backend) {
        SetUi(nullptr);
        return;
    }
    // Only the members the host knows of are copied; the rest stay null.
    KV9_UI_BACKEND cb{};
    size_t size = backend->size;
    if (size == 0) {
        cb.user = backend->user;
        cb.messageBox = backend->messageBox;
        cb.inputText = backend->inputText;
    } else {
        std::memcpy(&cb, backend, size < sizeof cb ? size : sizeof cb);
    }
    gHost.cb = cb;
    SetUi(&gHost);
}
