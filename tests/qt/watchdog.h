// A step of a Qt test that fails leaves its window open: the watchdog closes
// every window after a while so that the test ends, and says it had to.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

class Watchdog {
public:
    Watchdog() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            timedOut_ = true;
            timer_.setInterval(300);
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) box->reject();
            else if (QWidget *w = QApplication::activeModalWidget()) w->close();
        });
    }
    // Before each test function.
    void Start() {
        timedOut_ = false;
        timer_.setInterval(20000);
        timer_.start();
    }
    // After it: true when a window had to be closed.
    bool Stop() {
        timer_.stop();
        return timedOut_;
    }

private:
    QTimer timer_;
    bool timedOut_ = false;
};
