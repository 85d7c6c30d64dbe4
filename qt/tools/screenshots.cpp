// Renders dialogs of the library through the Qt backend to PNG files
// (scripts/screenshots.sh runs it offscreen): each dialog is opened as a
// host opens it, over the catalogue of the given Sys folder, reached by the
// clicks a user would make, and pictured as its client area under a plain
// caption bar.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kv9cosys.h"
#include "kv9cosys_qt.h"

namespace {

template <class T> T *Control(QWidget *dialog, int id) {
    return dialog->findChild<T *>(QStringLiteral("c%1").arg(id));
}

void Click(QWidget *dialog, int id) {
    if (auto *b = Control<QPushButton>(dialog, id)) b->click();
}

// Types text into an empty edit, as the keyboard would.
void Type(QWidget *dialog, int id, const char *text) {
    if (auto *e = Control<QLineEdit>(dialog, id)) {
        e->setFocus();
        e->selectAll();
        e->insert(QString::fromLatin1(text));
    }
}

// Selects the row whose first cell is text, as a click would.
void SelectRow(QWidget *dialog, int list, const char *text) {
    QTreeView *view = Control<QTreeView>(dialog, list);
    if (!view) return;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        if (view->model()->index(r, 0).data().toString() == QLatin1String(text)) {
            const QModelIndex at = view->model()->index(r, 0);
            view->scrollTo(at);
            QMouseEvent press(QEvent::MouseButtonPress, view->visualRect(at).center(),
                              view->viewport()->mapToGlobal(view->visualRect(at).center()), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &press);
            return;
        }
}

// A step on the way to the dialog pictured: taken when the window of that
// template is the active one.
struct Step {
    QString window;
    std::function<void(QWidget *)> act;
};

struct Shot {
    const char *file;
    std::function<void()> open; // the host's call
    std::vector<Step> path;     // clicks that lead to the pictured window
    QString pictured;           // "dialog<template>"
};

const std::vector<Shot> &Shots() {
    static const std::vector<Shot> shots = {
        {"systems.png", [] { CoSysShowListDlg(nullptr); }, {}, "dialog102"},
        {"system-edit.png",
         [] { CoSysShowListDlg(nullptr); },
         {{"dialog102",
           [](QWidget *d) {
               SelectRow(d, 1057, "EUR89 32");
               Click(d, 1003);
           }}},
         "dialog103"},
        {"datums.png", [] { CoSysShowListDlg(nullptr); }, {{"dialog102", [](QWidget *d) { Click(d, 1058); }}},
         "dialog119"},
        {"vertical.png", [] { CoSysVerShowListDlg(nullptr); }, {}, "dialog128"},
        {"geoids.png", [] { CoSysGeoideShowListDlg(nullptr); }, {}, "dialog131"},
        {"refsys.png", [] { CoSysRefSysShowListDlg(nullptr); }, {}, "dialog130"},
        {"transformations.png", [] { boTransShowListDlg(nullptr); }, {}, "dialog110"},
        {"helmert-edit.png",
         [] { boTransShowListDlg(nullptr); },
         {{"dialog110",
           [](QWidget *d) {
               SelectRow(d, 1034, "NGO3-EUR32 Oslo");
               Click(d, 1003);
           }}},
         "dialog111"},
        {"seven-parameter-edit.png",
         [] { boTransShowListDlg(nullptr); },
         {{"dialog110",
           [](QWidget *d) {
               SelectRow(d, 1034, "EUR32-NTM10 Oslo");
               Click(d, 1003);
           }}},
         "dialog0"},
        {"vertical-edit.png",
         [] { CoSysVerShowListDlg(nullptr); },
         {{"dialog128",
           [](QWidget *d) {
               SelectRow(d, 1057, "EGM96");
               Click(d, 1003);
           }}},
         "dialog129"},
        {"choose-transformation.png",
         [] {
             char from[51] = "NGO III", to[51] = "EUR89 32", chosen[51] = "";
             int direction = 0;
             boTransShowChooseDlgEx(nullptr, from, sizeof from, to, sizeof to, chosen, sizeof chosen, &direction);
         },
         {},
         "dialog118"},
        {"install.png", [] { CoSysCrsInstallFromProjDlg(nullptr); }, {}, "dialog136"},
        {"install-crs.png",
         [] { CoSysCrsInstallFromProjDlg(nullptr); },
         {{"dialog136",
           [](QWidget *d) {
               Type(d, 1410, "25830");
               SelectRow(d, 1420, "25830");
               Click(d, 1421);
           }}},
         "dialog137"},
    };
    return shots;
}

// The dialog's client area under a caption bar, in the screen's pixels.
QImage Framed(QWidget *dialog) {
    const QPixmap client = dialog->grab();
    const QFontMetrics fm(dialog->font());
    const int bar = fm.height() + 10;
    const QSizeF logical = client.deviceIndependentSize() + QSizeF(2, bar + 1);
    QImage image((logical * client.devicePixelRatio()).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(client.devicePixelRatio());
    image.fill(QColor(0x5a, 0x6e, 0x8c));
    QPainter p(&image);
    p.setPen(Qt::white);
    QFont bold = dialog->font();
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(QRect(8, 0, image.width() - 16, bar), Qt::AlignVCenter | Qt::AlignLeft, dialog->windowTitle());
    p.drawPixmap(1, bar, client);
    return image;
}

// Takes a shot: follows its path, saves the picture, then closes every
// window it opened (a picture not reached within a few seconds fails).
bool Take(const Shot &shot, const QString &out) {
    size_t next = 0;
    bool saved = false, closing = false;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(30);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) return;
        if (++ticks > 200) closing = true;
        if (closing) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) box->reject();
            else w->close();
            return;
        }
        if (next < shot.path.size() && w->objectName() == shot.path[next].window) {
            // From a timer of its own: the click may run a nested dialog loop.
            auto act = shot.path[next++].act;
            QTimer::singleShot(0, [act, w] { act(w); });
        } else if (next == shot.path.size() && w->objectName() == shot.pictured) {
            QApplication::processEvents();
            saved = Framed(w).save(out + u'/' + QString::fromLatin1(shot.file));
            closing = true;
        }
    });
    timer.start();
    shot.open();
    return saved;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: kv9cosys-screenshots SYS_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    const std::string empty = QDir::tempPath().toStdString() + "/kv9cosys-screenshots-data";
    CoSysSetPaths(argv[1], empty.c_str());
    vTransSetPaths(argv[1], empty.c_str());
    if (!Kv9QtInstallUiBackend()) return 1;
    int failed = 0;
    for (const Shot &shot : Shots()) {
        const bool saved = Take(shot, out);
        std::printf("%s %s\n", saved ? "wrote" : "FAILED", shot.file);
        failed += saved ? 0 : 1;
    }
    Kv9SetUiBackend(nullptr);
    return failed ? 1 : 0;
}
