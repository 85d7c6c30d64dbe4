#include "dialog_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cmath>

#include "text.h"

namespace {

// Dialogs and pages shown now, and the window each is drawn in.
std::map<KV9_DIALOG *, DialogWindow *> &Windows() {
    static std::map<KV9_DIALOG *, DialogWindow *> windows;
    return windows;
}

const char *const kControlProperty = "kv9control";

// The column widths the dialogs give assume a font whose dialog base unit is
// 6 pixels across; ours may be wider.
constexpr double kTemplateBaseX = 6.0;

// Statics show '&' as a mnemonic marker; Qt labels in plain text do not.
QString WithoutMnemonics(const QString &text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        out.append(text[i]);
    }
    return out;
}

Qt::Alignment ColumnAlignment(int align) {
    switch (align) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Virtual key of a key in a list view; 0 for keys the dialog handles
// (Escape, Tab) or that mean nothing to a list. Return goes to the list
// first: a list dialog opens the selected row.
int ListKeyOf(int k) {
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return k;
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return KV9_KEY_RETURN;
    case Qt::Key_Up: return KV9_KEY_UP;
    case Qt::Key_Down: return KV9_KEY_DOWN;
    case Qt::Key_Delete: return KV9_KEY_DELETE;
    case Qt::Key_PageUp: return KV9_KEY_PAGE_UP;
    case Qt::Key_PageDown: return KV9_KEY_PAGE_DOWN;
    case Qt::Key_End: return KV9_KEY_END;
    case Qt::Key_Home: return KV9_KEY_HOME;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Right: return 0x27;
    default: return 0;
    }
}

// The key with the Ctrl and Shift held, as the library takes it.
int ListVirtualKey(const QKeyEvent *e) {
    const int key = ListKeyOf(e->key());
    if (!key) return 0;
    const Qt::KeyboardModifiers m = e->modifiers();
    return key | ((m & Qt::ControlModifier) ? KV9_MOD_CTRL : 0) | ((m & Qt::ShiftModifier) ? KV9_MOD_SHIFT : 0);
}

QStringList Items(KV9_DIALOG *h, int id) {
    QStringList items;
    const int n = Kv9DlgItemCount(h, id);
    for (int i = 0; i < n; ++i) items << FromCp1252(Kv9DlgItemText(h, id, i));
    return items;
}

// Check boxes and radio buttons take a click anywhere in their rectangle,
// as the dialog's controls do, not only on the mark and the text.
template <class Button> class WholeRectButton : public Button {
public:
    using Button::Button;

protected:
    bool hitButton(const QPoint &pos) const override { return this->rect().contains(pos); }
};

} // namespace

// ---------------------------------------------------------------------------
// Dialog units
// ---------------------------------------------------------------------------

DialogUnits::DialogUnits(const QFont &font) {
    const QFontMetricsF fm(font);
    baseX = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    baseY = fm.height();
}

int DialogUnits::X(int du) const { return static_cast<int>(std::lround(du * baseX / 4.0)); }
int DialogUnits::Y(int du) const { return static_cast<int>(std::lround(du * baseY / 8.0)); }

// Edges are mapped one by one so that controls that touch in dialog units
// touch in pixels and never overlap by rounding.
QRect DialogUnits::Rect(const int r[4]) const {
    return QRect(QPoint(X(r[0]), Y(r[1])), QPoint(X(r[2]) - 1, Y(r[3]) - 1));
}

// ---------------------------------------------------------------------------
// List model
// ---------------------------------------------------------------------------

bool ListModel::Set(Content content) {
    if (content == content_) return false;
    beginResetModel();
    content_ = std::move(content);
    endResetModel();
    return true;
}

int ListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(content_.cells.size());
}

int ListModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(content_.titles.size());
}

QVariant ListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const auto &row = content_.cells[static_cast<size_t>(index.row())];
    const size_t col = static_cast<size_t>(index.column());
    if (role == Qt::DisplayRole) return col < row.size() ? row[col] : QString();
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(ColumnAlignment(content_.aligns[col]));
    return {};
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return content_.titles[static_cast<size_t>(section)];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(ColumnAlignment(content_.aligns[static_cast<size_t>(section)]));
    return {};
}

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------

ControlsView::ControlsView(DialogWindow *window, KV9_DIALOG *handle, QWidget *container)
    : window_(window), handle_(handle), container_(container) {
    Build();
}

ControlsView::~ControlsView() {
    if (container_ != window_) {
        container_->hide();
        container_->deleteLater();
    }
}

int ControlsView::ControlOf(const QWidget *w) const {
    for (; w && w != container_; w = w->parentWidget()) {
        const QVariant v = w->property(kControlProperty);
        if (v.isValid()) {
            auto it = widgets_.find(v.toInt());
            if (it != widgets_.end() && (it->second == w || it->second->isAncestorOf(w))) return v.toInt();
        }
    }
    return 0;
}

void ControlsView::Build() {
    const DialogUnits &u = window_->Units();
    const int n = Kv9DlgControlCount(handle_);
    std::vector<QWidget *> behind; // group boxes and tab controls lie under the rest
    for (int i = 0; i < n; ++i) {
        const int id = Kv9DlgControlNumber(handle_, i);
        const int cls = Kv9DlgControlClass(handle_, id);
        const unsigned style = Kv9DlgControlStyle(handle_, id);
        QWidget *w = Make(id, cls, style);
        if (!w) continue;
        int rect[4] = {0, 0, 0, 0};
        Kv9DlgControlRect(handle_, id, rect);
        QRect g = u.Rect(rect);
        // A drop-down list's rectangle may include its opened list: the field
        // itself is one text line high.
        if (cls == KV9_CTL_COMBO_BOX) g.setHeight(std::min(g.height(), u.Y(14)));
        w->setGeometry(g);
        w->setObjectName(QStringLiteral("c%1").arg(id));
        w->setProperty(kControlProperty, id);
        if (cls == KV9_CTL_GROUP_BOX || cls == KV9_CTL_TAB) behind.push_back(w);
        const bool tabStop = style & KV9_STYLE_TAB_STOP;
        if (w->focusPolicy() != Qt::NoFocus) w->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        widgets_[id] = w;
    }
    for (auto it = behind.rbegin(); it != behind.rend(); ++it) (*it)->lower();
    Refresh(0);
}

QWidget *ControlsView::Make(int id, int cls, unsigned style) {
    QWidget *parent = container_;
    switch (cls) {
    case KV9_CTL_STATIC: {
        auto *l = new QLabel(parent);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setFocusPolicy(Qt::NoFocus);
        return l;
    }
    case KV9_CTL_BUTTON:
    case KV9_CTL_DEFAULT_BUTTON: {
        auto *b = new QPushButton(parent);
        b->setAutoDefault(false); // Enter goes to the dialog, which clicks its default button
        b->setDefault(cls == KV9_CTL_DEFAULT_BUTTON);
        connect(b, &QPushButton::clicked, this, [this, id] { Act(id, [this, id] { return Kv9DlgClick(handle_, id); }); });
        return b;
    }
    case KV9_CTL_CHECK_BOX:
    case KV9_CTL_RADIO_BUTTON: {
        QAbstractButton *b = cls == KV9_CTL_CHECK_BOX
                                 ? static_cast<QAbstractButton *>(new WholeRectButton<QCheckBox>(parent))
                                 : new WholeRectButton<QRadioButton>(parent);
        b->setAutoExclusive(false); // the dialog keeps its radio groups itself
        connect(b, &QAbstractButton::clicked, this,
                [this, id] { Act(id, [this, id] { return Kv9DlgClick(handle_, id); }); });
        return b;
    }
    case KV9_CTL_GROUP_BOX: {
        auto *g = new QGroupBox(parent);
        g->setFocusPolicy(Qt::NoFocus);
        return g;
    }
    case KV9_CTL_EDIT: {
        if (style & KV9_STYLE_MULTI_LINE) {
            auto *e = new QPlainTextEdit(parent);
            e->setTabChangesFocus(true);
            connect(e, &QPlainTextEdit::textChanged, this, [this, id, e] {
                if (refreshing_) return;
                Act(id, [this, id, e] { return Kv9DlgType(handle_, id, ToCp1252(e->toPlainText()).c_str()); });
            });
            return e;
        }
        auto *e = new QLineEdit(parent);
        connect(e, &QLineEdit::textEdited, this, [this, id](const QString &text) {
            Act(id, [this, id, text] { return Kv9DlgType(handle_, id, ToCp1252(text).c_str()); });
        });
        return e;
    }
    case KV9_CTL_COMBO_BOX: {
        auto *c = new QComboBox(parent);
        connect(c, &QComboBox::activated, this,
                [this, id](int item) { Act(id, [this, id, item] { return Kv9DlgSelectItem(handle_, id, item); }); });
        return c;
    }
    case KV9_CTL_LIST_VIEW: {
        auto *v = new QTreeView(parent);
        auto *m = new ListModel(v);
        v->setModel(m);
        v->setRootIsDecorated(false);
        v->setItemsExpandable(false);
        v->setUniformRowHeights(true);
        v->setAllColumnsShowFocus(true);
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setSelectionMode((style & KV9_STYLE_SINGLE_SEL) ? QAbstractItemView::SingleSelection
                                                           : QAbstractItemView::ExtendedSelection);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->header()->setSectionsClickable(true);
        v->header()->setStretchLastSection(false);
        v->header()->setSectionsMovable(false);
        connect(v->header(), &QHeaderView::sectionClicked, this, [this, id](int column) {
            Act(id, [this, id, column] { return Kv9DlgListColumnClick(handle_, id, column); });
        });
        // Clicks and keys go to the dialog, which owns selection and order.
        v->installEventFilter(this);
        v->viewport()->installEventFilter(this);
        models_[id] = m;
        return v;
    }
    case KV9_CTL_TAB: {
        auto *box = new QWidget(parent);
        auto *bar = new QTabBar(box);
        bar->setObjectName(QStringLiteral("tabs"));
        bar->setDrawBase(false);
        bar->setExpanding(false);
        auto *frame = new QFrame(box);
        frame->setObjectName(QStringLiteral("panel"));
        frame->setFrameShape(QFrame::StyledPanel);
        frame->lower();
        box->setFocusPolicy(Qt::NoFocus);
        connect(bar, &QTabBar::tabBarClicked, this, [this, id](int item) {
            if (item >= 0) Act(id, [this, id, item] { return Kv9DlgSelectItem(handle_, id, item); });
        });
        bar->installEventFilter(this);
        return box;
    }
    default:
        return nullptr;
    }
}

void ControlsView::Refresh(int control) {
    if (control == 0) {
        for (auto &[id, w] : widgets_) Refresh(id);
        return;
    }
    auto it = widgets_.find(control);
    if (it == widgets_.end()) return;
    QWidget *w = it->second;
    const int cls = Kv9DlgControlClass(handle_, control);
    if (cls < 0) return;
    const unsigned state = Kv9DlgControlState(handle_, control);
    const unsigned style = Kv9DlgControlStyle(handle_, control);
    const QString text = FromCp1252(Kv9DlgControlText(handle_, control));
    refreshing_ = true;
    const QSignalBlocker block(w);
    w->setEnabled(state & KV9_STATE_ENABLED);
    switch (cls) {
    case KV9_CTL_STATIC:
        static_cast<QLabel *>(w)->setText(WithoutMnemonics(text));
        break;
    case KV9_CTL_BUTTON:
    case KV9_CTL_DEFAULT_BUTTON:
        static_cast<QPushButton *>(w)->setText(text);
        break;
    case KV9_CTL_CHECK_BOX:
    case KV9_CTL_RADIO_BUTTON: {
        auto *b = static_cast<QAbstractButton *>(w);
        b->setText(text);
        b->setChecked(state & KV9_STATE_CHECKED);
        break;
    }
    case KV9_CTL_GROUP_BOX:
        static_cast<QGroupBox *>(w)->setTitle(WithoutMnemonics(text));
        break;
    case KV9_CTL_EDIT:
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            e->setReadOnly(style & KV9_STYLE_READ_ONLY);
            if (e->text() != text) {
                const int pos = e->cursorPosition();
                e->setText(text);
                e->setCursorPosition(std::min(pos, static_cast<int>(text.size())));
            }
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
            p->setReadOnly(style & KV9_STYLE_READ_ONLY);
            if (p->toPlainText() != text) p->setPlainText(text);
        }
        break;
    case KV9_CTL_COMBO_BOX: {
        auto *c = static_cast<QComboBox *>(w);
        const QStringList items = Items(handle_, control);
        QStringList shown;
        for (int i = 0; i < c->count(); ++i) shown << c->itemText(i);
        if (shown != items) {
            c->clear();
            c->addItems(items);
        }
        c->setCurrentIndex(Kv9DlgSelectedItem(handle_, control));
        break;
    }
    case KV9_CTL_LIST_VIEW:
        RefreshList(control, static_cast<QTreeView *>(w));
        break;
    case KV9_CTL_TAB: {
        auto *bar = w->findChild<QTabBar *>(QStringLiteral("tabs"));
        auto *frame = w->findChild<QFrame *>(QStringLiteral("panel"));
        const QSignalBlocker blockBar(bar);
        const QStringList items = Items(handle_, control);
        QStringList shown;
        for (int i = 0; i < bar->count(); ++i) shown << bar->tabText(i);
        if (shown != items) {
            while (bar->count()) bar->removeTab(0);
            for (const QString &item : items) bar->addTab(item);
        }
        bar->setCurrentIndex(Kv9DlgSelectedItem(handle_, control));
        const int barH = items.isEmpty() ? 0 : bar->sizeHint().height();
        bar->setGeometry(0, 0, w->width(), barH);
        frame->setGeometry(0, std::max(0, barH - 1), w->width(), w->height() - std::max(0, barH - 1));
        bar->setEnabled(state & KV9_STATE_ENABLED);
        break;
    }
    default:
        break;
    }
    w->setVisible(state & KV9_STATE_VISIBLE);
    refreshing_ = false;
}

void ControlsView::RefreshList(int control, QTreeView *view) {
    ListModel *model = models_[control];
    ListModel::Content c;
    const int cols = std::max(0, Kv9DlgListColumnCount(handle_, control));
    for (int j = 0; j < cols; ++j) {
        c.titles.push_back(FromCp1252(Kv9DlgListColumnTitle(handle_, control, j)));
        c.aligns.push_back(Kv9DlgListColumnAlign(handle_, control, j));
    }
    const int rows = std::max(0, Kv9DlgListRowCount(handle_, control));
    c.cells.resize(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        for (int j = 0; j < cols; ++j)
            c.cells[static_cast<size_t>(r)].push_back(FromCp1252(Kv9DlgListCell(handle_, control, r, j)));
    const int scroll = view->verticalScrollBar()->value();
    if (model->Set(std::move(c))) {
        const double scale = std::max(1.0, window_->Units().baseX / kTemplateBaseX);
        for (int j = 0; j < cols; ++j)
            view->header()->resizeSection(
                j, static_cast<int>(std::lround(std::max(0, Kv9DlgListColumnWidth(handle_, control, j)) * scale)));
        view->verticalScrollBar()->setValue(scroll);
    }
    QItemSelection selection;
    for (int r = 0; r < rows; ++r)
        if (Kv9DlgListRowSelected(handle_, control, r) == 1)
            selection.select(model->index(r, 0), model->index(r, std::max(0, cols - 1)));
    QItemSelectionModel *sm = view->selectionModel();
    sm->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const int focused = Kv9DlgListFocusedRow(handle_, control);
    if (focused >= 0 && focused < rows) {
        if (sm->currentIndex().row() != focused) {
            sm->setCurrentIndex(model->index(focused, 0), QItemSelectionModel::NoUpdate);
            view->scrollTo(model->index(focused, 0));
        }
    } else {
        sm->clearCurrentIndex();
    }
}

int ControlsView::ListRowAt(QTreeView *view, const QPoint &pos) const {
    const QModelIndex index = view->indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

void ControlsView::Act(int control, const std::function<int()> &action) {
    if (refreshing_) return;
    window_->Act(handle_, control, action);
}

bool ControlsView::eventFilter(QObject *watched, QEvent *event) {
    for (auto &[id, w] : widgets_) {
        auto *view = qobject_cast<QTreeView *>(w);
        if (view && watched == view->viewport()) {
            const int control = id;
            switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick: {
                auto *me = static_cast<QMouseEvent *>(event);
                if (me->button() != Qt::LeftButton) return true;
                if (view->isEnabled()) view->setFocus(Qt::MouseFocusReason);
                const int row = ListRowAt(view, me->position().toPoint());
                int flags = ((me->modifiers() & Qt::ControlModifier) ? KV9_CLICK_CTRL : 0) |
                            ((me->modifiers() & Qt::ShiftModifier) ? KV9_CLICK_SHIFT : 0);
                if (event->type() == QEvent::MouseButtonDblClick) flags |= KV9_CLICK_DOUBLE;
                Act(control, [this, control, row, flags] { return Kv9DlgListClick(handle_, control, row, flags); });
                return true;
            }
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove:
                return true; // no rubber band or drag selection of Qt's own
            default:
                return false;
            }
        }
        if (view && watched == view && event->type() == QEvent::KeyPress) {
            const int key = ListVirtualKey(static_cast<QKeyEvent *>(event));
            if (!key) return false;
            const int control = id;
            Act(control, [this, control, key] { return Kv9DlgListKey(handle_, control, key); });
            return true;
        }
        // Arrow keys on a tab bar choose the neighbouring tab through the dialog.
        if (!view && watched->parent() == w && qobject_cast<QTabBar *>(watched) && event->type() == QEvent::KeyPress) {
            auto *bar = static_cast<QTabBar *>(watched);
            const int k = static_cast<QKeyEvent *>(event)->key();
            int item = bar->currentIndex();
            if (k == Qt::Key_Left) --item;
            else if (k == Qt::Key_Right) ++item;
            else return false;
            if (item < 0 || item >= bar->count()) return true;
            const int control = id;
            Act(control, [this, control, item] { return Kv9DlgSelectItem(handle_, control, item); });
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

DialogWindow::DialogWindow(KV9_DIALOG *handle, QWidget *parent)
    : QDialog(parent), handle_(handle), units_(font()) {
    setObjectName(QStringLiteral("dialog%1").arg(Kv9DlgTemplate(handle)));
    setWindowModality(Qt::ApplicationModal);
    setSizeGripEnabled(false);
    Windows()[handle_] = this;
    view_ = std::make_unique<ControlsView>(this, handle_, this);
    SyncPages();
    RefreshWindow();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) { FocusChanged(old, now); });
}

DialogWindow::~DialogWindow() {
    for (auto it = Windows().begin(); it != Windows().end();)
        it = it->second == this ? Windows().erase(it) : std::next(it);
}

DialogWindow *DialogWindow::Of(KV9_DIALOG *dialog) {
    auto it = Windows().find(dialog);
    return it == Windows().end() ? nullptr : it->second;
}

void DialogWindow::RefreshWindow() {
    setWindowTitle(FromCp1252(Kv9DlgTitle(handle_)));
    int w = 0, h = 0;
    Kv9DlgSize(handle_, &w, &h);
    setFixedSize(units_.X(w), units_.Y(h));
}

void DialogWindow::Run() {
    int rect[4];
    if (Kv9DlgScreenRect(handle_, rect) == 1) move(rect[0], rect[1]);
    show();
    raise();
    activateWindow();
    SyncFocus();
    int result = 0;
    if (Kv9DlgEnded(handle_, &result) != 0) return;
    QEventLoop loop;
    loop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
    hide();
}

void DialogWindow::Act(KV9_DIALOG *dialog, int control, const std::function<int()> &action) {
    ++acting_;
    const int r = action();
    --acting_;
    dirty_[dialog].insert(control);
    Flush();
    if (r != KV9_DLG_OK) QApplication::beep();
}

void DialogWindow::MarkChanged(KV9_DIALOG *dialog, int control) {
    dirty_[dialog].insert(control);
    if (flushQueued_) return;
    flushQueued_ = true;
    QTimer::singleShot(0, this, [this] { Flush(); });
}

ControlsView *DialogWindow::ViewOf(KV9_DIALOG *dialog) {
    if (dialog == handle_) return view_.get();
    auto it = pages_.find(dialog);
    return it == pages_.end() ? nullptr : it->second.get();
}

void DialogWindow::Flush() {
    flushQueued_ = false;
    if (!acting_) retired_.clear();
    int result = 0;
    if (Kv9DlgEnded(handle_, &result) != 0) {
        if (loop_) loop_->quit();
        return;
    }
    auto dirty = std::move(dirty_);
    dirty_.clear();
    if (dirty.count(handle_) && dirty[handle_].count(0)) {
        SyncPages();
        RefreshWindow();
    }
    for (auto &[dialog, controls] : dirty) {
        ControlsView *view = ViewOf(dialog);
        if (!view) continue;
        if (controls.count(0)) {
            view->Refresh(0);
            continue;
        }
        for (int control : controls) view->Refresh(control);
    }
    SyncFocus();
}

void DialogWindow::SyncPages() {
    std::set<KV9_DIALOG *> now;
    const int n = std::max(0, Kv9DlgPageCount(handle_));
    for (int i = 0; i < n; ++i) {
        KV9_DIALOG *page = Kv9DlgPage(handle_, i);
        if (!page) continue;
        now.insert(page);
        auto it = pages_.find(page);
        if (it == pages_.end()) {
            auto *container = new QWidget(this);
            container->setObjectName(QStringLiteral("page%1").arg(Kv9DlgTemplate(page)));
            Windows()[page] = this;
            it = pages_.emplace(page, std::make_unique<ControlsView>(this, page, container)).first;
        }
        int tab = 0, rect[4] = {0, 0, 0, 0};
        const int shown = Kv9DlgPagePlace(page, &tab, rect);
        QWidget *container = it->second->Container();
        container->setGeometry(units_.Rect(rect));
        container->setVisible(shown == 1);
        container->raise();
    }
    for (auto it = pages_.begin(); it != pages_.end();) {
        if (now.count(it->first)) {
            ++it;
            continue;
        }
        Windows().erase(it->first);
        it->second->Container()->hide();
        // A page may go while one of its own widgets is being handled.
        retired_.push_back(std::move(it->second));
        it = pages_.erase(it);
    }
}

// Qt's focus follows the control the dialog gave the focus.
void DialogWindow::SyncFocus() {
    std::vector<ControlsView *> views{view_.get()};
    for (auto &[page, view] : pages_)
        if (view->Container()->isVisible()) views.push_back(view.get());
    for (ControlsView *view : views) {
        const int n = Kv9DlgControlCount(view->Handle());
        for (int i = 0; i < n; ++i) {
            const int id = Kv9DlgControlNumber(view->Handle(), i);
            if (!(Kv9DlgControlState(view->Handle(), id) & KV9_STATE_FOCUSED)) continue;
            QWidget *w = view->Widget(id);
            if (w && w->isEnabled() && view->ControlOf(focusWidget()) != id) w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// The user moved the focus inside this window (Tab, a click): the control
// that loses it must hear so. Focus coming back from another window is not a
// move of the user's.
void DialogWindow::FocusChanged(QWidget *old, QWidget *now) {
    if (!now || !old || !isAncestorOf(now) || !isAncestorOf(old)) return;
    QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(now)] {
        if (!target || !target->hasFocus()) return;
        std::vector<ControlsView *> views{view_.get()};
        for (auto &[page, view] : pages_) views.push_back(view.get());
        for (ControlsView *view : views) {
            const int id = view->ControlOf(target);
            if (!id) continue;
            if (Kv9DlgControlState(view->Handle(), id) & KV9_STATE_FOCUSED) return;
            KV9_DIALOG *dialog = view->Handle();
            Act(dialog, id, [dialog, id] { return Kv9DlgFocus(dialog, id); });
            return;
        }
    });
}

void DialogWindow::keyPressEvent(QKeyEvent *event) {
    int key = 0;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: key = KV9_KEY_RETURN; break;
    case Qt::Key_Escape: key = KV9_KEY_ESCAPE; break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: // Ctrl+Tab switches tabs; Tab alone moves the focus
        if (!(event->modifiers() & Qt::ControlModifier)) {
            QWidget::keyPressEvent(event);
            return;
        }
        key = KV9_KEY_TAB | KV9_MOD_CTRL |
              ((event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier)) ? KV9_MOD_SHIFT : 0);
        break;
    default: QWidget::keyPressEvent(event); return;
    }
    Act(handle_, 0, [this, key] { return Kv9DlgKey(handle_, key); });
}

void DialogWindow::closeEvent(QCloseEvent *event) {
    int result = 0;
    if (Kv9DlgEnded(handle_, &result) != 0) {
        event->accept();
        return;
    }
    event->ignore();
    Act(handle_, 0, [this] { return Kv9DlgClose(handle_); });
}
