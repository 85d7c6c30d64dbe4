// A dialog of the library as a Qt window. The widgets mirror the dialog's
// controls as read through the public Kv9Dlg functions; every gesture on a
// widget becomes the matching Kv9Dlg action, after which the widgets are
// brought back in line with the dialog (which may have changed them, ended, or
// refused the action).
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "kv9cosys.h"

class QEventLoop;
class QScrollArea;
class QTreeView;

// Dialog units to pixels: a quarter of the font's average character width
// across, an eighth of its height down, as a dialog font maps them.
struct DialogUnits {
    double baseX = 6, baseY = 13;
    explicit DialogUnits(const QFont &font);
    int X(int du) const;
    int Y(int du) const;
    QRect Rect(const int rect[4]) const;
};

// Rows of a report list view, as last read from the dialog.
class ListModel : public QAbstractTableModel {
public:
    struct Content {
        std::vector<QString> titles;
        std::vector<int> aligns;
        std::vector<std::vector<QString>> cells;
        bool operator==(const Content &) const = default;
    };
    using QAbstractTableModel::QAbstractTableModel;
    // False when nothing changed.
    bool Set(Content content);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    Content content_;
};

class DialogWindow;

// The controls of one dialog or child page, drawn in a container widget.
class ControlsView : public QObject {
public:
    ControlsView(DialogWindow *window, KV9_DIALOG *handle, QWidget *container);
    ~ControlsView() override;
    KV9_DIALOG *Handle() const { return handle_; }
    QWidget *Container() const { return container_; }
    // Reads the control again (0: every control).
    void Refresh(int control);
    // The control number of one of our widgets (or of a widget inside one), or 0.
    int ControlOf(const QWidget *w) const;
    QWidget *Widget(int control) const {
        auto it = widgets_.find(control);
        return it == widgets_.end() ? nullptr : it->second;
    }
    // True when the controls follow a larger or smaller window: a list that
    // fills most of it grows with the window, what lies right of or below
    // the list moves with the edge.
    bool Stretches() const { return stretchList_ != 0; }
    // How far a window of the template's size may shrink before a control
    // would leave it or meet another; the list keeps half its size.
    QSize Shrinkable(QSize window) const;
    // Lays the controls out for a window that much larger than its template.
    void Stretch(QSize delta);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Build();
    QWidget *Make(int control, int cls, unsigned style);
    void RefreshList(int control, QTreeView *view);
    void FitColumns(int control, QTreeView *view);
    void FindStretchList();
    QRect Placed(int control, QSize delta) const;
    void Act(int control, const std::function<int()> &action);
    int ListRowAt(QTreeView *view, const QPoint &pos) const;

    DialogWindow *window_;
    KV9_DIALOG *handle_;
    QWidget *container_;
    std::map<int, QWidget *> widgets_;
    std::map<int, ListModel *> models_;
    std::map<int, QRect> base_;                  // each control's place in a window of the template's size
    std::map<int, std::map<int, int>> dragged_;  // column widths the user set, by list
    int stretchList_ = 0;
    bool refreshing_ = false;
    bool sizing_ = false;                        // columns sized by us, not dragged
};

class DialogWindow : public QDialog {
public:
    DialogWindow(KV9_DIALOG *handle, QWidget *parent);
    ~DialogWindow() override;
    // Runs until the dialog ends or the application quits.
    void Run();
    // Runs an action of the user on the dialog or a page, then redraws what
    // changed (at least control) and finishes when the dialog has ended.
    void Act(KV9_DIALOG *dialog, int control, const std::function<int()> &action);
    // The dialog reported a change (0: the dialog itself and its pages).
    void MarkChanged(KV9_DIALOG *dialog, int control);
    const DialogUnits &Units() const { return units_; }
    KV9_DIALOG *Handle() const { return handle_; }
    // The widget the dialog's controls and pages are drawn on.
    QWidget *Content() const { return content_; }
    // The window showing a dialog or one of its pages, or null.
    static DialogWindow *Of(KV9_DIALOG *dialog);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Flush();
    void RefreshWindow();
    void SyncPages();
    void SyncFocus();
    void FocusChanged(QWidget *old, QWidget *now);
    QRect Available() const;
    void KeepOnScreen();
    ControlsView *ViewOf(KV9_DIALOG *dialog);

    KV9_DIALOG *handle_;
    DialogUnits units_;
    QSize base_; // the template's size in pixels
    QWidget *content_;
    QScrollArea *scroll_ = nullptr; // round the content of a fixed window larger than the screen's room
    std::unique_ptr<ControlsView> view_;
    std::map<KV9_DIALOG *, std::unique_ptr<ControlsView>> pages_;
    std::map<KV9_DIALOG *, std::set<int>> dirty_;
    std::vector<std::unique_ptr<ControlsView>> retired_; // pages gone, deleted when no action runs
    int acting_ = 0;
    bool flushQueued_ = false;
    QEventLoop *loop_ = nullptr;
};
