// Windows that fit: every dialog of the library drawn by the Qt backend on a
// 1366 x 768 laptop screen (ctest runs this program at 100 % and at 150 %):
// its texts fit their controls, it fits the screen, list windows follow the
// size the user gives them, their columns show their content and their
// scroll bars show where the view is.
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolTip>

#include <functional>
#include <string>

#include "dialogs/templates.h"
#include "kv9cosys.h"
#include "kv9cosys_qt.h"
#include "layout_check.h"
#include "watchdog.h"
#include "qt_script.h"
#include "test_support.h"
#include "ui/window.h"

namespace {

constexpr int kSystems = 1057;         // list of 102
constexpr int kDatums = 1059;          // list of 119
constexpr int kTransformations = 1034; // list of 110

intptr_t PlainProc(HDLG d, const DlgMsg &m) {
    if (m.kind == kWmCommand && (m.control == kIdOk || m.control == kIdCancel)) EndDialog(d, m.control);
    return 0;
}

// Shows a template with no dialog logic behind it, runs check on its window,
// then closes it.
void WithTemplate(const DlgTemplate &t, const std::function<void(QWidget *)> &check) {
    QTimer::singleShot(0, [&] {
        QWidget *dlg = QApplication::activeModalWidget();
        if (!dlg) return;
        check(dlg);
        dlg->close();
    });
    RunModal(nullptr, NewDialog(t), PlainProc, nullptr);
}

bool HasList(const DlgTemplate &t) {
    for (const ControlTemplate &c : t.controls)
        if (c.cls == KV9_CTL_LIST_VIEW) return true;
    return false;
}

// The room for a window's client area on the screen: the screen less a
// caption and frame.
QSize Room() {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    return screen - QSize(8, 8 + QFontMetrics(QApplication::font()).height() + 12);
}

bool FitsRoom(QWidget *w) { return w->width() <= Room().width() && w->height() <= Room().height(); }

QString Describe(QWidget *w) {
    return QStringLiteral("%1 %2x%3 (minimum %4x%5, room %6x%7)")
        .arg(w->objectName())
        .arg(w->width())
        .arg(w->height())
        .arg(w->minimumWidth())
        .arg(w->minimumHeight())
        .arg(Room().width())
        .arg(Room().height());
}

// The middle of a part of a scroll bar, as its style places it.
QPoint PartCentre(QScrollBar *bar, QStyle::SubControl part) {
    QStyleOptionSlider o;
    o.initFrom(bar);
    o.subControls = QStyle::SC_All;
    o.orientation = bar->orientation();
    if (o.orientation == Qt::Horizontal) o.state |= QStyle::State_Horizontal;
    o.minimum = bar->minimum();
    o.maximum = bar->maximum();
    o.sliderPosition = o.sliderValue = bar->value();
    o.singleStep = bar->singleStep();
    o.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, part, bar).center();
}

int GreyAt(const QImage &image, QPoint logical) {
    return qGray(image.pixel((QPointF(logical) * image.devicePixelRatio()).toPoint()));
}

} // namespace

class QtWindowFit : public QObject {
    Q_OBJECT

    TempDir tmp_;
    Watchdog watchdog_;

private slots:
    void initTestCase() {
        QVERIFY(Kv9QtInstallUiBackend() == 1);
        const std::string sys = tmp_.MakeDir("sys"), data = tmp_.MakeDir("data");
        for (const char *file : {"cosys.ini", "trans.ini", "cosyssht.ini", "ngo3_eur32_oslo.tf", "ngo3_eur32_oslo.tfi",
                                 "egm96_norway.bin", "egm96_norway_1deg.bin"})
            WriteFile(sys + "/" + file, ReadFile(DeliveredSysFolder() + "/" + file));
        CoSysSetPaths(sys.c_str(), data.c_str());
        vTransSetPaths(sys.c_str(), data.c_str());
    }
    void init() {
        watchdog_.Start();
    }
    void cleanup() {
        QVERIFY2(!watchdog_.Stop(), "a window stayed open");
    }
    void cleanupTestCase() { Kv9SetUiBackend(nullptr); }

    // Every window opens within the screen's room (a fixed one larger than
    // that scrolls its controls; the backend test checks them at their size).
    void everyWindowFitsTheScreen() {
        QStringList all;
        for (const DlgTemplate &t : DialogTemplates())
            WithTemplate(t, [&](QWidget *dlg) {
                if (!FitsRoom(dlg)) all << "does not fit the screen: " + Describe(dlg);
            });
        QVERIFY2(all.isEmpty(), qPrintable(all.join(u'\n')));
    }

    // Every list window can be made larger or smaller: the list takes what
    // the window gains or loses, the buttons stay beside or below it and
    // nothing meets or leaves the window.
    void listWindowsFitAndFollowTheirSize() {
        QStringList all;
        for (const DlgTemplate &t : DialogTemplates()) {
            if (!HasList(t) || t.number == 123 || t.number == 124 || t.number == 125) continue; // a list among fields
            WithTemplate(t, [&](QWidget *dlg) {
                auto *list = dlg->findChild<QTreeView *>();
                const QSize opened = dlg->size(), listOpened = list->size();
                if (dlg->minimumSize() == dlg->maximumSize()) {
                    all << "not resizable: " + Describe(dlg);
                    return;
                }
                for (const QSize delta : {QSize(150, 90), dlg->minimumSize() - opened}) {
                    dlg->resize(opened + delta);
                    if (list->size() != listOpened + delta)
                        all << QStringLiteral("%1: list %2x%3 after a change of %4x%5")
                                   .arg(dlg->objectName())
                                   .arg(list->width())
                                   .arg(list->height())
                                   .arg(delta.width())
                                   .arg(delta.height());
                    for (const QString &p : LayoutProblems(dlg))
                        all << QStringLiteral("%1 at %2x%3: %4").arg(dlg->objectName()).arg(dlg->width()).arg(dlg->height()).arg(p);
                }
                if (list->width() * 2 < listOpened.width() - 1 || list->height() * 2 < listOpened.height() - 1)
                    all << "list shrinks below half: " + Describe(dlg);
            });
        }
        QVERIFY2(all.isEmpty(), qPrintable(all.join(u'\n')));
    }

    // The library's dialogs opened as a user opens them, with the texts the
    // dialog logic sets at run time (translated, per entry) and the dialogs
    // built in code (7-parameter edit, choose-standard list): every text fits
    // its control and every window the screen.
    void openedDialogsFitTheirTexts() {
        struct Case {
            std::function<void()> open; // the host's call
            QString list;               // the list window it opens
            const char *row;            // selected there, or null
            int button;                 // clicked there, or 0 for the list itself
            QString pictured;
        };
        const auto systems = [] { CoSysShowListDlg(nullptr); };
        const auto vertical = [] { CoSysVerShowListDlg(nullptr); };
        const auto transformations = [] { boTransShowListDlg(nullptr); };
        const Case cases[] = {
            {systems, "dialog102", nullptr, 0, "dialog102"},
            {systems, "dialog102", "EUR89 32", 1003, "dialog103"},
            {systems, "dialog102", nullptr, 1058, "dialog119"},
            {systems, "dialog102", nullptr, 1031, "dialog0"},
            {vertical, "dialog128", "EGM96", 1003, "dialog129"},
            {vertical, "dialog128", nullptr, 1058, "dialog133"},
            {vertical, "dialog128", nullptr, 1119, "dialog131"},
            {[] { CoSysGeoideShowListDlg(nullptr); }, "dialog131", "EGM96NO", 1003, "dialog132"},
            {[] { CoSysRefSysShowListDlg(nullptr); }, "dialog130", "EUREF89/NN2000", 1003, "dialog126"},
            {transformations, "dialog110", nullptr, 0, "dialog110"},
            {transformations, "dialog110", "NGO3-EUR32 Oslo", 1003, "dialog111"},
            {transformations, "dialog110", "NGO3-EUR32 Oslo affine", 1003, "dialog114"},
            {transformations, "dialog110", "EUR32-NTM10 Oslo", 1003, "dialog0"},
            {transformations, "dialog110", "EUR32-NTM10 PROJ", 1003, "dialog135"},
            {transformations, "dialog110", "EUR32-NTM10 SKT", 1003, "dialog123"},
            {transformations, "dialog110", "NGO3-EUR32 Gtrans", 1003, "dialog127"},
            {transformations, "dialog110", nullptr, 1002, "dialog113"},
            {[] { CoSysCrsInstallFromProjDlg(nullptr); }, "dialog136", nullptr, 0, "dialog136"},
        };
        QStringList all;
        for (const Case &c : cases) {
            const auto check = [&all](QWidget *d) {
                QTest::qWait(0);
                for (const QString &p : LayoutProblems(d)) all << d->windowTitle() + ": " + p;
                if (!FitsRoom(d)) all << d->windowTitle() + " does not fit the screen: " + Describe(d);
                QTest::keyClick(d, Qt::Key_Escape);
            };
            Script s;
            if (c.button) {
                s.On(c.list, [&c](QWidget *d) {
                     if (c.row) ClickRow(d, d->findChild<QTreeView *>()->property("kv9control").toInt(), c.row);
                     Click(d, c.button);
                 })
                    .On(c.pictured, check)
                    .On(c.list, [](QWidget *d) { QTest::keyClick(d, Qt::Key_Escape); });
            } else {
                s.On(c.pictured, check);
            }
            c.open();
            if (!s.Left().isEmpty()) all << c.pictured + ": steps not taken: " + s.Left().join(", ");
        }
        QVERIFY2(all.isEmpty(), qPrintable(all.join(u'\n')));
    }

    // Columns as wide as their content on fill (every Id whole); a column
    // the user narrowed stays narrow when the list is filled again, and its
    // cut cells show their text as a tooltip while whole ones show none.
    void columnsShowTheirContent() {
        QStringList cut;
        QString tipOnCut, tipOnWhole = QStringLiteral("none asked");
        bool tipGone = false;
        int widthAfterSort = -1;
        Script s;
        s.On("dialog110", [&](QWidget *d) {
            auto *list = Control<QTreeView>(d, kTransformations);
            const QAbstractItemModel *m = list->model();
            // Ids whole; a longer text may be cut only where its column
            // takes two thirds of the list.
            for (int r = 0; r < m->rowCount(); ++r)
                for (int j = 0; j < m->columnCount(); ++j) {
                    const QString text = m->index(r, j).data().toString();
                    const int needs = list->fontMetrics().horizontalAdvance(text), has = list->header()->sectionSize(j);
                    if (needs >= has && (j == 0 || has < list->width() * 2 / 3 - 1)) cut << text;
                }
            QHeaderView *header = list->header();
            header->resizeSection(3, 40); // as a drag on the header does
            const QModelIndex to = m->index(0, 3), id = m->index(0, 0);
            QHelpEvent onCut(QEvent::ToolTip, list->visualRect(to).center(),
                             list->viewport()->mapToGlobal(list->visualRect(to).center()));
            QApplication::sendEvent(list->viewport(), &onCut);
            tipOnCut = QToolTip::isVisible() ? QToolTip::text() : QString();
            QToolTip::hideText(); // it goes after a moment
            tipGone = QTest::qWaitFor([] { return !QToolTip::isVisible(); });
            QHelpEvent onWhole(QEvent::ToolTip, list->visualRect(id).center(),
                               list->viewport()->mapToGlobal(list->visualRect(id).center()));
            QApplication::sendEvent(list->viewport(), &onWhole);
            tipOnWhole = QToolTip::isVisible() ? QToolTip::text() : QString();
            const QString firstBefore = m->index(0, 0).data().toString();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
            if (m->index(0, 0).data().toString() == firstBefore) // sorted the other way: again
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                                  QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
            widthAfterSort = header->sectionSize(3);
            Click(d, 1);
        });
        boTransShowListDlg(nullptr);
        QVERIFY2(s.Left().isEmpty(), qPrintable("steps not taken: " + s.Left().join(", ")));
        QVERIFY2(cut.isEmpty(), qPrintable("cut on fill: " + cut.join(" | ")));
        QVERIFY(!tipOnCut.isEmpty());
        QVERIFY2(tipOnCut.contains(u':'), qPrintable(tipOnCut)); // "EUR89 32: EUREF89 UTM zone 32"
        QVERIFY(tipGone);
        QCOMPARE(tipOnWhole, QString());
        QCOMPARE(widthAfterSort, 40);
    }

    // A scroll bar's thumb is the dark part: with the view at its left
    // edge, the slider (left) is darker than the groove beyond it.
    void scrollThumbIsTheDarkPart() {
        int slider = -1, groove = -1;
        Script s;
        s.On("dialog102", [](QWidget *d) { Click(d, 1058); })
            .On("dialog119",
                [&](QWidget *d) {
                    auto *list = Control<QTreeView>(d, kDatums);
                    list->header()->resizeSection(1, list->width() * 2); // wider than the view
                    QTest::qWait(0);
                    QScrollBar *bar = list->horizontalScrollBar();
                    bar->setValue(0);
                    const QImage image = bar->grab().toImage();
                    slider = GreyAt(image, PartCentre(bar, QStyle::SC_ScrollBarSlider));
                    groove = GreyAt(image, PartCentre(bar, QStyle::SC_ScrollBarAddPage));
                    Click(d, 1);
                })
            .On("dialog102", [](QWidget *d) { Click(d, 1); });
        CoSysShowListDlg(nullptr);
        QVERIFY2(s.Left().isEmpty(), qPrintable("steps not taken: " + s.Left().join(", ")));
        QVERIFY2(slider + 20 < groove, qPrintable(QStringLiteral("slider %1, groove %2").arg(slider).arg(groove)));
    }
};

QTEST_MAIN(QtWindowFit)
#include "qt_window_fit_test.moc"
