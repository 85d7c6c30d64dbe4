// A user's steps on the library's dialogs in Qt windows, shared by the Qt
// test programs that open dialogs through the public functions.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <vector>

// The window a step waits for: a dialog by its template ("dialog102") or
// "message" for a message box.
inline QString Name(QWidget *w) { return qobject_cast<QMessageBox *>(w) ? QStringLiteral("message") : w->objectName(); }

// A user's steps, each taken when its window is the active modal one, also
// inside the nested event loops of dialogs that a step opens.
class Script {
public:
    using Act = std::function<void(QWidget *)>;
    Script() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    Script &On(const QString &window, Act act) {
        steps_.push_back({window, std::move(act)});
        return *this;
    }
    // The steps not taken, for a failure message.
    QStringList Left() const {
        QStringList left;
        for (size_t i = next_; i < steps_.size(); ++i) left << steps_[i].window;
        return left;
    }

private:
    struct Step {
        QString window;
        Act act;
    };
    void Poll() {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || next_ >= steps_.size() || Name(w) != steps_[next_].window) return;
        // Acted on from a timer of its own: a timer whose slot runs a nested
        // dialog loop is not fired again until the slot returns.
        Act act = steps_[next_++].act;
        QTimer::singleShot(0, [act, w] { act(w); });
    }
    QTimer timer_;
    std::vector<Step> steps_;
    size_t next_ = 0;
};

template <class T> T *Control(QWidget *dialog, int id) {
    return dialog->findChild<T *>(QStringLiteral("c%1").arg(id));
}

inline void Click(QWidget *dialog, int id) {
    QPushButton *b = Control<QPushButton>(dialog, id);
    QVERIFY2(b, qPrintable(QStringLiteral("no button %1").arg(id)));
    QVERIFY2(b->isEnabled(), qPrintable(QStringLiteral("button %1 disabled").arg(id)));
    QTest::mouseClick(b, Qt::LeftButton);
}

inline void Type(QWidget *dialog, int id, const QString &text) {
    QLineEdit *e = Control<QLineEdit>(dialog, id);
    QVERIFY2(e, qPrintable(QStringLiteral("no edit %1").arg(id)));
    e->selectAll();
    QTest::keyClicks(e, text);
}

inline int RowWith(QTreeView *view, const QString &text) {
    for (int r = 0; view && r < view->model()->rowCount(); ++r)
        if (view->model()->index(r, 0).data().toString() == text) return r;
    return -1;
}

inline void ClickRow(QWidget *dialog, int list, const QString &text) {
    QTreeView *view = Control<QTreeView>(dialog, list);
    const int row = RowWith(view, text);
    QVERIFY2(row >= 0, qPrintable("no row " + text));
    view->scrollTo(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(row, 0)).center());
}

