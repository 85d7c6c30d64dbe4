// The Qt backend on real widgets under the offscreen platform: dialogs of the
// runtime (a test dialog with one control of each kind, and every template of
// the library) are shown through the installed backend and played with Qt
// Test's mouse and keyboard, as a person would.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/templates.h"
#include "kv9cosys_qt.h"
#include "layout_check.h"
#include "watchdog.h"
#include "platform/ui.h"
#include "ui/window.h"

namespace {

enum {
    kEcho = 100,
    kUpper = 101,
    kFixed = 102,
    kCheck = 110,
    kRadioA = 111,
    kRadioB = 112,
    kCombo = 120,
    kList = 130,
    kAsk = 150,
    kNested = 151,
    kGone = 152,
    kGroup = 160,
};

DlgTemplate TestTemplate() {
    return DlgTemplate{
        900,
        "Test \xE6\xF8\xE5", // the title is Windows-1252
        260,
        200,
        {
            {kGroup, KV9_CTL_GROUP_BOX, "Fields", {5, 3, 150, 82}, 0},
            {kEcho, KV9_CTL_STATIC, "", {10, 14, 60, 24}, 0},
            {kUpper, KV9_CTL_EDIT, "", {65, 13, 145, 25}, KV9_STYLE_TAB_STOP | KV9_STYLE_UPPER_CASE},
            {kFixed, KV9_CTL_EDIT, "fixed", {65, 28, 145, 40}, KV9_STYLE_READ_ONLY},
            {kCheck, KV9_CTL_CHECK_BOX, "Check", {10, 44, 60, 54}, KV9_STYLE_TAB_STOP},
            {kRadioA, KV9_CTL_RADIO_BUTTON, "A", {10, 56, 60, 66}, KV9_STYLE_TAB_STOP},
            {kRadioB, KV9_CTL_RADIO_BUTTON, "B", {10, 68, 60, 78}, 0},
            {kCombo, KV9_CTL_COMBO_BOX, "", {65, 44, 145, 100}, KV9_STYLE_TAB_STOP | KV9_STYLE_SORTED},
            {kList, KV9_CTL_LIST_VIEW, "", {5, 88, 200, 170}, KV9_STYLE_TAB_STOP},
            {kAsk, KV9_CTL_BUTTON, "Ask", {155, 5, 205, 19}, KV9_STYLE_TAB_STOP},
            {kNested, KV9_CTL_BUTTON, "Nested", {155, 23, 205, 37}, KV9_STYLE_TAB_STOP},
            {kGone, KV9_CTL_BUTTON, "Gone", {155, 41, 205, 55}, 0, true},
            {kIdOk, KV9_CTL_DEFAULT_BUTTON, "OK", {150, 180, 200, 194}, KV9_STYLE_TAB_STOP},
            {kIdCancel, KV9_CTL_BUTTON, "Cancel", {205, 180, 255, 194}, KV9_STYLE_TAB_STOP},
        },
    };
}

// What the test dialog saw and answered.
struct Seen {
    int answer = 0;          // of the message box behind Ask
    int nestedResult = -99;  // of the nested dialog
    std::vector<std::string> log;
};
Seen gSeen;

void AddRow(HDLG d, const char *id, const char *name) {
    auto r = std::make_unique<ListRow>();
    r->cells = {id, name};
    r->shown = true;
    ListRows(d, kList)->push_back(std::move(r));
}

intptr_t NestedProc(HDLG d, const DlgMsg &m) {
    if (m.kind == kWmCommand && (m.control == kIdOk || m.control == kIdCancel))
        EndDialog(d, m.control == kIdOk ? 7 : 0);
    return 0;
}

// The test dialog's code: echoes the edit into the label, asks a question,
// sorts on a header click, selects all on A, copies on C, ends on a double
// click with the row's number + 10.
intptr_t TestProc(HDLG d, const DlgMsg &m) {
    switch (m.kind) {
    case kWmInitDialog:
        ComboAddString(d, kCombo, "Bravo");
        ComboAddString(d, kCombo, "Alpha");
        ComboAddString(d, kCombo, "\xC6gir");
        CheckDlgButton(d, kRadioA, true);
        ListColumns(d, kList)->push_back({"Id", 60, 0, 0});
        ListColumns(d, kList)->push_back({"Name", 120, 0, 0});
        AddRow(d, "B", "Bergen");
        AddRow(d, "A", "Oslo");
        AddRow(d, "C", "Troms\xF8");
        ListChanged(d, kList);
        return 0;
    case kWmCommand:
        gSeen.log.push_back("command " + std::to_string(m.control) + " " + std::to_string(m.code));
        if (m.control == kUpper && m.code == kEnChange) SetDlgItemText(d, kEcho, "=" + GetDlgItemText(d, kUpper));
        if (m.control == kAsk && m.code == kBnClicked) {
            gSeen.answer = Ui().MessageBox("Delete it?", "Question", KV9_ICON_QUESTION,
                                           KV9_BUTTONS_YESNO | KV9_BUTTONS_DEFAULT2);
            SetDlgItemText(d, kEcho, gSeen.answer == KV9_ANSWER_YES ? "yes" : "no");
        }
        if (m.control == kNested && m.code == kBnClicked) {
            DlgTemplate t{901, "Nested", 120, 40, {{5, KV9_CTL_EDIT, "", {5, 5, 115, 17}, KV9_STYLE_TAB_STOP},
                                                   {kIdOk, KV9_CTL_DEFAULT_BUTTON, "OK", {65, 22, 115, 36}, 0}}};
            gSeen.nestedResult = static_cast<int>(RunModal(d, NewDialog(t), NestedProc, nullptr));
        }
        if (m.control == kIdOk) EndDialog(d, 1);
        if (m.control == kIdCancel) EndDialog(d, 2);
        return 0;
    case kWmNotify: {
        const DlgNotify &n = *m.notify;
        if (n.code == kLvnColumnClick) {
            auto &rows = *ListRows(d, kList);
            const size_t col = static_cast<size_t>(n.column);
            std::stable_sort(rows.begin(), rows.end(),
                             [col](const auto &a, const auto &b) { return a->cells[col] < b->cells[col]; });
            ListChanged(d, kList);
        }
        if (n.code == kLvnKeyDown && n.key == KV9_KEY_A) {
            for (auto &r : *ListRows(d, kList)) r->selected = true;
            ListChanged(d, kList);
        }
        if (n.code == kLvnKeyDown && n.key == KV9_KEY_C) {
            std::string ids;
            for (auto &r : *ListRows(d, kList))
                if (r->selected) ids += r->cells[0] + ";";
            Ui().SetClipboardText(ids);
        }
        if (n.code == kNmDblClk) EndDialog(d, 10 + n.row);
        return 0;
    }
    default:
        return 0;
    }
}

intptr_t PlainProc(HDLG d, const DlgMsg &m) {
    if (m.kind == kWmCommand && (m.control == kIdOk || m.control == kIdCancel)) EndDialog(d, m.control);
    return 0;
}

template <class T> T *Control(QWidget *dialog, int id) {
    return dialog ? dialog->findChild<T *>(QStringLiteral("c%1").arg(id)) : nullptr;
}

// Runs the test dialog with steps that run once it is shown; its result.
intptr_t RunTestDialog(const std::function<void(QWidget *)> &steps) {
    QTimer::singleShot(0, [steps] { steps(QApplication::activeModalWidget()); });
    return RunModal(nullptr, NewDialog(TestTemplate()), TestProc, nullptr);
}

// Answers the next message box with the given button, noting its text and
// default button.
void AnswerNextBox(QMessageBox::StandardButton button, QString *text, QMessageBox::StandardButton *byDefault) {
    QTimer::singleShot(0, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) return; // the watchdog ends the test
        *text = box->text();
        *byDefault = box->standardButton(box->defaultButton());
        box->button(button)->click();
    });
}

QPoint RowCentre(QTreeView *view, int row) { return view->visualRect(view->model()->index(row, 0)).center(); }

QStringList Column0(QTreeView *view) {
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r) out << view->model()->index(r, 0).data().toString();
    return out;
}

QList<int> SelectedRows(QTreeView *view) {
    QList<int> rows;
    for (const QModelIndex &i : view->selectionModel()->selectedRows()) rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

class QtBackendTest : public QObject {
    Q_OBJECT

    Watchdog watchdog_;

private slots:
    void initTestCase() {
        QVERIFY(Kv9QtInstallUiBackend() == 1);
    }
    void init() {
        gSeen = Seen{};
        watchdog_.Start();
    }
    void cleanup() {
        QVERIFY2(!watchdog_.Stop(), "a dialog stayed open");
    }
    void cleanupTestCase() { Kv9SetUiBackend(nullptr); }

    // Typing, clicking check and radio buttons, choosing in a combo box, and
    // Enter for the default button, each seen by the dialog and drawn back.
    void typingAndClicking() {
        bool ran = false;
        const intptr_t result = RunTestDialog([&](QWidget *dlg) {
            ran = true;
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QString::fromUtf8("Test æøå"));
            auto *upper = Control<QLineEdit>(dlg, kUpper);
            QTest::keyClicks(upper, "ab\xC3\xB8"); // "abø" typed: the edit holds capitals
            QCOMPARE(upper->text(), QString::fromUtf8("ABØ"));
            QCOMPARE(Control<QLabel>(dlg, kEcho)->text(), QString::fromUtf8("=ABØ"));
            auto *fixed = Control<QLineEdit>(dlg, kFixed);
            QTest::keyClicks(fixed, "x");
            QCOMPARE(fixed->text(), QString("fixed"));
            QVERIFY(!Control<QPushButton>(dlg, kGone)->isEnabled());

            auto *check = Control<QCheckBox>(dlg, kCheck);
            QTest::mouseClick(check, Qt::LeftButton);
            QVERIFY(check->isChecked());
            QTest::mouseClick(check, Qt::LeftButton);
            QVERIFY(!check->isChecked());
            auto *a = Control<QRadioButton>(dlg, kRadioA);
            auto *b = Control<QRadioButton>(dlg, kRadioB);
            QVERIFY(a->isChecked());
            QTest::mouseClick(b, Qt::LeftButton);
            QVERIFY(b->isChecked() && !a->isChecked());

            auto *combo = Control<QComboBox>(dlg, kCombo);
            QCOMPARE(combo->count(), 3);
            QCOMPARE(combo->itemText(0), QString("Alpha")); // the dialog keeps it sorted
            QCOMPARE(combo->itemText(2), QString::fromUtf8("Ægir"));
            combo->setFocus();
            QTest::keyClick(combo, Qt::Key_Down);
            QCOMPARE(combo->currentIndex(), 0);
            QTest::keyClick(combo, Qt::Key_Down);
            QCOMPARE(combo->currentText(), QString("Bravo"));
            QTest::keyClick(dlg, Qt::Key_Return);
        });
        QVERIFY(ran);
        QCOMPARE(result, intptr_t(1));
        const std::string log = [] {
            std::string s;
            for (auto &l : gSeen.log) s += l + "\n";
            return s;
        }();
        QVERIFY2(log.find("command 120 1") != std::string::npos, log.c_str()); // selection change
        QVERIFY2(log.find("command 112 0") != std::string::npos, log.c_str());
    }

    // Clicks on rows, Ctrl for several, arrow keys, a header click that sorts,
    // A selects all and C copies, a double click ends the dialog.
    void listSelectionSortAndKeys() {
        QGuiApplication::clipboard()->clear();
        const intptr_t result = RunTestDialog([&](QWidget *dlg) {
            auto *list = Control<QTreeView>(dlg, kList);
            QVERIFY(list);
            QCOMPARE(Column0(list), (QStringList{"B", "A", "C"}));
            QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QString("Name"));
            QCOMPARE(list->model()->index(2, 1).data().toString(), QString::fromUtf8("Tromsø"));
            QVERIFY(list->header()->sectionSize(1) >= 120);

            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 1));
            QCOMPARE(SelectedRows(list), (QList<int>{1}));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, RowCentre(list, 2));
            QCOMPARE(SelectedRows(list), (QList<int>{1, 2}));
            QTest::keyClick(list, Qt::Key_Up); // from the focused row 2
            QCOMPARE(SelectedRows(list), (QList<int>{1}));
            QCOMPARE(list->currentIndex().row(), 1);

            const QHeaderView *header = list->header();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
            QCOMPARE(Column0(list), (QStringList{"A", "B", "C"}));

            QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
            QCOMPARE(SelectedRows(list), (QList<int>{0, 1, 2}));
            QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(QGuiApplication::clipboard()->text(), QString("A;B;C;"));

            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 2));
        });
        QCOMPARE(result, intptr_t(12));
    }

    // A question from the dialog is Qt's message box with its default
    // button; a nested dialog blocks its owner; Escape cancels.
    void messageBoxNestingAndEscape() {
        QString text;
        QMessageBox::StandardButton byDefault = QMessageBox::NoButton;
        const intptr_t result = RunTestDialog([&](QWidget *dlg) {
            AnswerNextBox(QMessageBox::Yes, &text, &byDefault);
            QTest::mouseClick(Control<QPushButton>(dlg, kAsk), Qt::LeftButton);
            QCOMPARE(gSeen.answer, KV9_ANSWER_YES);
            QCOMPARE(Control<QLabel>(dlg, kEcho)->text(), QString("yes"));

            QTimer::singleShot(0, [dlg] {
                QWidget *nested = QApplication::activeModalWidget();
                if (!nested || nested == dlg) return;
                QTest::keyClicks(Control<QLineEdit>(nested, 5), "x");
                // The owner is blocked: its buttons do nothing while the nested dialog is open.
                QTest::mouseClick(Control<QPushButton>(dlg, kAsk), Qt::LeftButton);
                QTest::keyClick(nested, Qt::Key_Return);
            });
            QTest::mouseClick(Control<QPushButton>(dlg, kNested), Qt::LeftButton);
            QCOMPARE(gSeen.nestedResult, 7);
            QCOMPARE(gSeen.answer, KV9_ANSWER_YES); // no second question was asked
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QCOMPARE(text, QString("Delete it?"));
        QCOMPARE(byDefault, QMessageBox::No);
        QCOMPARE(result, intptr_t(2));
    }

    // The window's close box ends the dialog as Escape does.
    void closeBox() {
        const intptr_t result = RunTestDialog([](QWidget *dlg) { dlg->close(); });
        QCOMPARE(result, intptr_t(2));
    }

    // Every template of the library at the default font: sized from its
    // dialog units, no control overlaps another or leaves the window, and
    // every text fits its control.
    void templatesFitAtTheDefaultFont() {
        QStringList all;
        for (const DlgTemplate &t : DialogTemplates()) {
            QStringList problems;
            QSize size;
            QTimer::singleShot(0, [&] {
                QWidget *dlg = QApplication::activeModalWidget();
                if (!dlg) return;
                size = dlg->size();
                problems = LayoutProblems(dlg);
                dlg->close();
            });
            RunModal(nullptr, NewDialog(t), PlainProc, nullptr);
            QVERIFY2(size.width() > t.width && size.height() > t.height, qPrintable(QString::number(t.number)));
            if (!problems.isEmpty()) all << QStringLiteral("template %1: %2").arg(t.number).arg(problems.join(u"; "));
        }
        QVERIFY2(all.isEmpty(), qPrintable(all.join(u'\n')));
    }
};

QTEST_MAIN(QtBackendTest)
#include "qt_backend_test.moc"
