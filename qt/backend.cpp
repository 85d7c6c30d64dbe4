// The Qt backend: the callbacks of KV9_UI_BACKEND on Qt widgets.
#include "kv9cosys_qt.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <cstring>

#include "dialog_window.h"
#include "text.h"

namespace {

// The window our windows belong to: the innermost modal one, else the
// host's active window.
QWidget *Owner() {
    if (QWidget *w = QApplication::activeModalWidget()) return w;
    // This is null when no window of the application is active; the dialogs below then open
    // without a parent.
    return QApplication::activeWindow();
}

// Shows a modal box and maps the clicked button back to a KV9_ANSWER_ value through the choices
// table, which also drives the button set, the default and the fallback answer. The unnamed first
// argument, here and in the other callbacks, is ignored.
int MessageBox(void *, const char *text, const char *caption, int icon, int buttons) {
    QMessageBox box(Owner());
    box.setText(FromCp1252(text));
    box.setWindowTitle(FromCp1252(caption));
    switch (icon) {
    case KV9_ICON_INFORMATION: box.setIcon(QMessageBox::Information); break;
    case KV9_ICON_WARNING: box.setIcon(QMessageBox::Warning); break;
    case KV9_ICON_ERROR: box.setIcon(QMessageBox::Critical); break;
    case KV9_ICON_QUESTION: box.setIcon(QMessageBox::Question); break;
    default: break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int answer;
    };
    // Order matters: the default button is picked by position, so the second entry is the one
    // KV9_BUTTONS_DEFAULT2 selects.
    std::vector<Choice> choices;
    // Only the low byte names the button set. An unknown value falls to a lone OK, so choices is
    // never empty and choices[def] below is valid.
    switch (buttons & 0xFF) {
    case KV9_BUTTONS_OKCANCEL:
        choices = {{QMessageBox::Ok, KV9_ANSWER_OK}, {QMessageBox::Cancel, KV9_ANSWER_CANCEL}};
        break;
    case KV9_BUTTONS_YESNO:
        choices = {{QMessageBox::Yes, KV9_ANSWER_YES}, {QMessageBox::No, KV9_ANSWER_NO}};
        break;
    case KV9_BUTTONS_YESNOCANCEL:
        choices = {{QMessageBox::Yes, KV9_ANSWER_YES},
                   {QMessageBox::No, KV9_ANSWER_NO},
                   {QMessageBox::Cancel, KV9_ANSWER_CANCEL}};
        break;
    default:
        choices = {{QMessageBox::Ok, KV9_ANSWER_OK}};
        break;
    }
    QMessageBox::StandardButtons all;
    for (const Choice &c : choices) all |= c.button;
    box.setStandardButtons(all);
    // Yes/No with KV9_BUTTONS_DEFAULT2 gives index 1, No. A lone OK ignores the flag and stays at
    // 0, which keeps the index in range.
    const size_t def = (buttons & KV9_BUTTONS_DEFAULT2) && choices.size() > 1 ? 1 : 0;
    box.setDefaultButton(choices[def].button);
    // Escape answers Cancel where there is one, else the only button; a
    // Yes/No question waits for one of them.
    if (all & QMessageBox::Cancel) box.setEscapeButton(QMessageBox::Cancel);
    else if (choices.size() == 1) box.setEscapeButton(choices[0].button);
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    for (const Choice &c : choices)
        if (clicked && clicked == box.button(c.button)) return c.answer;
    // Reached when no listed button was recorded as clicked: Cancel if the box offers it, else the
    // default choice.
    return (all & QMessageBox::Cancel) ? KV9_ANSWER_CANCEL : choices[def].answer;
}

// The buffer works both ways: its text fills the edit field at first and the answer replaces it.
// It must therefore hold a terminated string on entry. On cancel it is left as it was.
int InputText(void *, const char *prompt, const char *caption, char *buffer, size_t size) {
    // A size of 0 must stop here, because size - 1 below would wrap round and lift the limit on
    // the copy.
    if (!buffer || size == 0) return 0;
    bool ok = false;
    const QString answer = QInputDialog::getText(Owner(), FromCp1252(caption), FromCp1252(prompt),
                                                 QLineEdit::Normal, FromCp1252(buffer), &ok);
    if (!ok) return 0;
    // One byte is kept for the terminator: with size 8, an answer of 10 characters is cut to 7,
    // and the copy below writes 8 bytes.
    const std::string text = ToCp1252(answer).substr(0, size - 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 1;
}

void RunDialog(void *, KV9_DIALOG *dialog) {
    if (!qApp) return; // ends as Escape would
    // The window is a local, so it exists only for the length of this call.
    DialogWindow window(dialog, Owner());
    window.Run();
}

void ControlChanged(void *, KV9_DIALOG *dialog, int control) {
    // A change to a dialog for which Of finds no window is ignored.
    if (DialogWindow *w = DialogWindow::Of(dialog)) w->MarkChanged(dialog, control);
}

// "Name (*.a *.b)": the filter Qt shows for a file type.
QString Filter(const KV9_FILE_DIALOG *r, int i) {
    // Qt separates patterns by spaces, so "*.a;*.b" becomes "*.a *.b".
    QString patterns = FromCp1252(r->typePatterns[i]).replace(u';', u' ');
    // Both values go into one arg() call, which substitutes in a single pass; a "%2" inside a type
    // name is not expanded.
    return QStringLiteral("%1 (%2)").arg(FromCp1252(r->typeNames[i]), patterns);
}

// Runs the file dialog and writes the chosen path or paths as UTF-8, while the title and type
// names arrive in code page 1252. Returns 1 with the buffer filled, or 0 with it untouched.
int FileDialog(void *, KV9_FILE_DIALOG *request, char *buffer, size_t size) {
    if (!request || !buffer || size < 2) return 0;
    QFileDialog dlg(Owner(), FromCp1252(request->title), QString::fromUtf8(request->folder ? request->folder : ""));
    // Qt wants this option set before other properties of the dialog are changed.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    QStringList filters;
    // One filter per type, in the same order, so a position in this list is also the type index
    // used below.
    for (int i = 0; i < request->typeCount; ++i) filters << Filter(request, i);
    dlg.setNameFilters(filters);
    if (!filters.isEmpty()) dlg.selectNameFilter(filters.front());
    const bool save = request->mode == KV9_FILE_SAVE;
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (request->mode == KV9_FILE_OPEN_SEVERAL) dlg.setFileMode(QFileDialog::ExistingFiles);
    else if (save) dlg.setFileMode(QFileDialog::AnyFile);
    else dlg.setFileMode((request->flags & KV9_FILE_MUST_EXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (save && !(request->flags & KV9_FILE_OVERWRITE_PROMPT)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (request->fileName && *request->fileName) dlg.selectFile(QString::fromUtf8(request->fileName));
    const bool keepExtension = save && (request->flags & KV9_FILE_SAVE_EXTENSION);
    if (keepExtension)
        QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&](const QString &filter) {
            // Maps the filter text back to its type index. The library then gets the bare file
            // name, without its folder, and the selection changes only if it answers 1.
            const int type = static_cast<int>(filters.indexOf(filter));
            const QStringList chosen = dlg.selectedFiles();
            const std::string name = chosen.isEmpty() ? std::string() : QFileInfo(chosen.front()).fileName().toStdString();
            char out[1024];
            if (Kv9FileDlgTypeChange(request, type, name.c_str(), out, sizeof out) == 1)
                dlg.selectFile(QString::fromUtf8(out));
        });
    // Each pass runs the same dialog object again, so a name the library refuses returns the user
    // to that dialog instead of ending the request.
    for (;;) {
        if (dlg.exec() != QDialog::Accepted) return 0;
        // Stored before the check below, which needs it. With no matching filter indexOf gives -1,
        // which becomes 0.
        request->typeIndex = std::max(0, static_cast<int>(filters.indexOf(dlg.selectedNameFilter())));
        const QStringList chosen = dlg.selectedFiles();
        if (chosen.isEmpty()) return 0;
        if (keepExtension && Kv9FileDlgFileOk(request, request->typeIndex, chosen.front().toUtf8().constData()) != 1)
            continue; // the library told the user why; the dialog stays
        // Every path ends in a NUL, and a multiple selection gets one more to close the list: "/a"
        // and "/b" become "/a", NUL, "/b", NUL, NUL, 7 bytes. A single choice "/a" takes 3.
        std::string out;
        for (const QString &path : chosen) {
            out += path.toUtf8().toStdString();
            out.push_back('\0');
            if (request->mode != KV9_FILE_OPEN_SEVERAL) break;
        }
        if (request->mode == KV9_FILE_OPEN_SEVERAL) out.push_back('\0');
        if (out.size() > size) return 0; // would not fit: as if cancelled, never cut a path
        std::memcpy(buffer, out.data(), out.size());
        if (request->mode != KV9_FILE_OPEN_SEVERAL) buffer[out.size() - 1] = '\0';
        return 1;
    }
}

int SetClipboardText(void *, const char *text) {
    // The clipboard belongs to the application object, so without one there is nothing to write
    // to.
    if (!qApp) return 0;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) return 0;
    clipboard->setText(FromCp1252(text));
    return 1;
}

int Screen(void *, KV9_SCREEN *screen) {
    QScreen *primary = qApp ? QGuiApplication::primaryScreen() : nullptr;
    if (!primary || !screen) return 0;
    // This spans the whole virtual desktop, not just the primary screen, so left and top can be
    // negative. QRect::right() is the last pixel inside, hence the + 1 below: 1920 pixels from 0
    // give right() 1919 and a stored edge of 1920.
    const QRect r = primary->virtualGeometry();
    const QPoint cursor = QCursor::pos(primary);
    *screen = KV9_SCREEN{r.left(), r.top(), r.right() + 1, r.bottom() + 1, cursor.x(), cursor.y()};
    return 1;
}

} // namespace

// Fills the table without installing it. It is zeroed first, so a field not set here stays null or
// 0.
extern "C" KV9_API void Kv9QtGetUiBackend(KV9_UI_BACKEND *backend) {
    if (!backend) return;
    *backend = KV9_UI_BACKEND{};
    backend->size = sizeof(KV9_UI_BACKEND);
    backend->messageBox = MessageBox;
    backend->inputText = InputText;
    backend->runDialog = RunDialog;
    backend->controlChanged = ControlChanged;
    backend->fileDialog = FileDialog;
    backend->setClipboardText = SetClipboardText;
    backend->screen = Screen;
}

extern "C" KV9_API int Kv9QtInstallUiBackend(void) {
    // The callbacks create widgets, which need a QApplication; a plain QCoreApplication or
    // QGuiApplication fails the cast. The host must create its application object before this
    // call, or get 0 with nothing installed.
    if (!qApp || !qobject_cast<QApplication *>(qApp)) return 0;
    KV9_UI_BACKEND backend;
    Kv9QtGetUiBackend(&backend);
    Kv9SetUiBackend(&backend);
    return 1;
}
