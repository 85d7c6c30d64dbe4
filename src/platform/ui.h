// UI backend: the one place where the library talks to a person. Message
// boxes, input boxes and (later) modal dialogs are handed to the installed
// backend. The headless default never waits: messages go to stderr, one line
// each, questions get their default answer and input boxes accept the
// proposal. Tests install a ScriptedUi, which records and answers from a script.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "kv9cosys.h"

class UiBackend {
public:
    virtual ~UiBackend() = default;
    // Returns a KV9_ANSWER_... value.
    virtual int MessageBox(const std::string &text, const std::string &caption, int icon, int buttons) = 0;
    // value holds the proposal on entry; true when the user accepted.
    virtual bool InputText(const std::string &prompt, const std::string &caption, std::string &value) = 0;
};

// The default answer of a message box: its first button.
int DefaultAnswer(int buttons);

class HeadlessUi : public UiBackend {
public:
    int MessageBox(const std::string &text, const std::string &caption, int icon, int buttons) override;
    bool InputText(const std::string &prompt, const std::string &caption, std::string &value) override;
};

class ScriptedUi : public UiBackend {
public:
    struct Message {
        std::string text;
        std::string caption;
        int icon;
        int buttons;
    };
    std::vector<Message> messages;                   // every box shown, in order
    std::deque<int> answers;                         // next answers; default answer when empty
    std::deque<std::optional<std::string>> inputs;   // next inputs; nullopt = cancel; proposal when empty
    std::vector<std::string> prompts;                // every input prompt shown

    int MessageBox(const std::string &text, const std::string &caption, int icon, int buttons) override;
    bool InputText(const std::string &prompt, const std::string &caption, std::string &value) override;
    // Texts of the boxes shown so far, joined by newlines (for assertions).
    std::string Texts() const;
};

// The active backend (the headless one unless another was installed).
UiBackend &Ui();
// Installs a backend owned by the caller, or the headless default for null.
void SetUi(UiBackend *backend);

// Installs a backend for the life of a scope.
class ScopedUi {
public:
    explicit ScopedUi(UiBackend &b);
    ~ScopedUi();
    ScopedUi(const ScopedUi &) = delete;
    ScopedUi &operator=(const ScopedUi &) = delete;

private:
    UiBackend *previous_;
};
