// The library's own dialogs in real Qt windows, played with the mouse and
// keyboard under the offscreen platform as a person would play them: each
// story opens a dialog through the public functions a host calls, over a
// copy of the delivered catalogue, and reads what the Data files hold after.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <string>
#include <vector>

#include "kv9cosys.h"
#include "kv9cosys_qt.h"
#include "qt_script.h"
#include "test_support.h"

namespace {

constexpr int kSystems = 1057; // list of 102
constexpr int kDatums = 1059;  // list of 119
constexpr int kTransformations = 1034; // list of 118

} // namespace

class QtDialogStories : public QObject {
    Q_OBJECT

    TempDir tmp_;
    std::string sys_, data_, sysText_;
    QTimer watchdog_;

    // A step that fails leaves its window open: close every window after a
    // while so that the story ends, failed.
    void StartWatchdog() {
        watchdog_.setInterval(20000);
        QObject::connect(&watchdog_, &QTimer::timeout, [this] {
            watchdog_.setInterval(300);
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) box->reject();
            else if (QWidget *w = QApplication::activeModalWidget()) w->close();
        });
        watchdog_.start();
    }

private slots:
    void initTestCase() {
        QVERIFY(Kv9QtInstallUiBackend() == 1);
        StartWatchdog();
    }
    void init() {
        static int n = 0;
        const std::string run = "run" + std::to_string(++n);
        sys_ = tmp_.MakeDir(run + "/sys");
        data_ = tmp_.MakeDir(run + "/data");
        for (const char *file : {"cosys.ini", "trans.ini"})
            WriteFile(sys_ + "/" + file, ReadFile(DeliveredSysFolder() + "/" + file));
        sysText_ = ReadFile(sys_ + "/cosys.ini");
        CoSysSetPaths(sys_.c_str(), data_.c_str());
        vTransSetPaths(sys_.c_str(), data_.c_str());
    }
    void cleanup() { QCOMPARE(ReadFile(sys_ + "/cosys.ini"), sysText_); }

    // New from the focused row: the typed ID becomes capitals, the entry is
    // in the Data cosys.ini and its row in the list.
    void newSystemIsSavedAndListed() {
        bool listed = false;
        Script s;
        s.On("dialog102", [](QWidget *d) {
             ClickRow(d, kSystems, "NGO II");
             Click(d, 1002);
         })
            .On("dialog103", [](QWidget *d) {
                Type(d, 1006, "qt test");
                Type(d, 1007, "System typed in a window");
                Click(d, 1);
            })
            .On("dialog102", [&listed](QWidget *d) {
                listed = RowWith(Control<QTreeView>(d, kSystems), "QT TEST") >= 0;
                Click(d, 1);
            });
        QCOMPARE(CoSysShowListDlg(nullptr), 1);
        QVERIFY2(s.Left().isEmpty(), qPrintable("steps not taken: " + s.Left().join(", ")));
        QVERIFY(listed);
        const std::string data = ReadFile(data_ + "/cosys.ini");
        QVERIFY(data.find("\nQT TEST=") != std::string::npos);
        QVERIFY(data.find("System typed in a window") != std::string::npos);
    }

    // A datum that a system uses cannot be deleted: a message box says which.
    void datumInUseIsRefused() {
        QString told;
        bool kept = false;
        Script s;
        s.On("dialog102", [](QWidget *d) { Click(d, 1058); })
            .On("dialog119", [](QWidget *d) {
                ClickRow(d, kDatums, "HD72");
                Click(d, 1004);
            })
            .On("message", [&told](QWidget *w) {
                auto *box = qobject_cast<QMessageBox *>(w);
                told = box->text();
                box->accept();
            })
            .On("dialog119", [&kept](QWidget *d) {
                kept = RowWith(Control<QTreeView>(d, kDatums), "HD72") >= 0;
                Click(d, 1);
            })
            .On("dialog102", [](QWidget *d) { Click(d, 1); });
        QCOMPARE(CoSysShowListDlg(nullptr), 1);
        QVERIFY2(s.Left().isEmpty(), qPrintable("steps not taken: " + s.Left().join(", ")));
        QCOMPARE(told, QStringLiteral("Cannot delete datum.\nIt is in use by coordinate system HD72 EOV."));
        QVERIFY(kept);
    }

    // A pair's transformation chosen the other way round: its Id comes back
    // with direction 1 (reverse).
    void transformationChosenInReverse() {
        char from[51] = "NGO III", to[51] = "EUR89 32", chosen[51] = "";
        int direction = -1;
        Script s;
        s.On("dialog118", [](QWidget *d) {
            ClickRow(d, kTransformations, "EUR32-NGO3 Oslo");
            Click(d, 1);
        });
        QCOMPARE(boTransShowChooseDlgEx(nullptr, from, sizeof from, to, sizeof to, chosen, sizeof chosen, &direction),
                 1);
        QVERIFY2(s.Left().isEmpty(), qPrintable("steps not taken: " + s.Left().join(", ")));
        QCOMPARE(QString(chosen), QStringLiteral("EUR32-NGO3 Oslo"));
        QCOMPARE(direction, 1);
    }
};

QTEST_MAIN(QtDialogStories)
#include "qt_dialog_stories_test.moc"
