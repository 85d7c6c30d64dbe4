// Renders dialogs of the library through the Qt backend to PNG files
// (scripts/screenshots.sh runs it offscreen): each picture is the dialog's
// client area under a plain caption bar. Until the catalogue dialogs fill
// them, the templates are shown with their own texts, and the list dialogs
// with the delivered catalogue's Ids and names.
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>

#include "dialogs/templates.h"
#include "kv9cosys_qt.h"
#include "platform/window.h"

namespace {

struct Shot {
    int templateNumber;
    const char *file;
    int list;       // list view to fill, or 0
    bool vertical;  // with vertical systems instead of horizontal ones
};

const Shot kShots[] = {
    {102, "systems.png", 1057, false},       {103, "system-edit.png", 0, false},
    {128, "vertical.png", 1057, true},       {131, "geoids.png", 0, false},
    {130, "refsys.png", 0, false},           {110, "transformations.png", 0, false},
    {118, "choose-transformation.png", 0, false}, {136, "install.png", 0, false},
};

intptr_t ShotProc(HDLG d, const DlgMsg &m) {
    if (m.kind == kWmCommand && (m.control == kIdOk || m.control == kIdCancel)) EndDialog(d, m.control);
    if (m.kind != kWmInitDialog) return 0;
    const Shot &shot = *static_cast<const Shot *>(m.param);
    if (!shot.list || !ListColumns(d, shot.list)) return 0;
    ListColumns(d, shot.list)->push_back({"Id", 110, 0, 0});
    ListColumns(d, shot.list)->push_back({"Navn", 360, 0, 0});
    char id[50], name[120];
    auto first = shot.vertical ? boCoSysVerFirst : boCoSysFirst;
    auto next = shot.vertical ? boCoSysVerNext : boCoSysNext;
    for (int ok = first(id, sizeof id, name, sizeof name); ok; ok = next(id, sizeof id, name, sizeof name)) {
        auto row = std::make_unique<ListRow>();
        row->cells = {id, name};
        row->shown = true;
        ListRows(d, shot.list)->push_back(std::move(row));
    }
    ListChanged(d, shot.list);
    return 0;
}

// The dialog's client area under a caption bar.
QImage Framed(QWidget *dialog) {
    const QPixmap client = dialog->grab();
    const QFontMetrics fm(dialog->font());
    const int bar = fm.height() + 10;
    QImage image(client.width() + 2, client.height() + bar + 1, QImage::Format_RGB32);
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
    if (!Kv9QtInstallUiBackend()) return 1;
    int failed = 0;
    for (const Shot &shot : kShots) {
        bool saved = false;
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            saved = Framed(dialog).save(out + u'/' + QString::fromLatin1(shot.file));
            dialog->close();
        });
        DialogBoxParam(nullptr, shot.templateNumber, ShotProc, const_cast<Shot *>(&shot));
        std::printf("%s %s\n", saved ? "wrote" : "FAILED", shot.file);
        failed += saved ? 0 : 1;
    }
    Kv9SetUiBackend(nullptr);
    return failed ? 1 : 0;
}
