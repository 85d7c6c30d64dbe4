/*
 * Shows dialogs run by a library, reached through the Kv9Dlg calls, in Qt widgets, with the
 * library keeping the state. ControlsView builds the widgets of one dialog or page and turns user
 * input into an action; DialogWindow::Act runs it, marks the control dirty and calls Flush, which
 * reads the library's state back into the widgets. Changes reported through MarkChanged take the
 * same way back from a zero timer. Control number 0 in the dirty sets stands for the whole dialog.
 * Flush also adds and drops pages, moves Qt's focus and ends the event loop that Run started once
 * the dialog has ended.
 */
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
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>
#include <cmath>

#include "text.h"

namespace {

// Dialogs and pages shown now, and the window each is drawn in.
std::map<KV9_DIALOG *, DialogWindow *> &Windows() {
    // One window can have several entries: its own handle, and one for each page that SyncPages
    // adds. Code that drops a window must look for the pointer, not just for one key.
    static std::map<KV9_DIALOG *, DialogWindow *> windows;
    return windows;
}

// Set by Build on the outermost widget of a control and read by ControlOf, which climbs from inner
// widgets to find it.
const char *const kControlProperty = "kv9control";

// The column widths the dialogs give assume a font whose dialog base unit is
// 6 pixels across; ours may be wider.
constexpr double kTemplateBaseX = 6.0;

// Statics show '&' as a mnemonic marker; Qt labels in plain text do not.
QString WithoutMnemonics(const QString &text) {
    // The character after a marker is copied unseen, so "Sa&ve" gives "Save" and "A && B" gives "A
    // & B". An '&' at the very end has nothing to mark and stays.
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
    // Qt's codes for letters and digits are their upper-case ASCII codes, which are the virtual
    // key codes too, so they pass through unchanged.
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
    // Without this a held Ctrl would turn an unmapped key into a nonzero value, and eventFilter
    // would swallow it instead of leaving it to Qt.
    if (!key) return 0;
    const Qt::KeyboardModifiers m = e->modifiers();
    return key | ((m & Qt::ControlModifier) ? KV9_MOD_CTRL : 0) | ((m & Qt::ShiftModifier) ? KV9_MOD_SHIFT : 0);
}

// Texts stand in the library's item order, so an index in the result is also the number that
// Kv9DlgSelectItem takes. Refresh compares the whole list with what a widget shows to decide
// whether to refill it.
QStringList Items(KV9_DIALOG *h, int id) {
    QStringList items;
    const int n = Kv9DlgItemCount(h, id);
    for (int i = 0; i < n; ++i) items << FromCp1252(Kv9DlgItemText(h, id, i));
    return items;
}

// The width a cell needs to show its text whole: the text and the margins
// the item view draws around it.
int CellWidth(const QTreeView *view, const QString &text) {
    // With a focus margin of 2 the margin is 3 on either side, so a text 50 pixels wide needs 50 +
    // 6 + 2 = 58. FitColumns and the tooltip test share this measure; if they differed, cells that
    // fit would get tooltips or cut ones would not.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return view->fontMetrics().horizontalAdvance(text) + 2 * margin + 2;
}

// Fusion paints a scroll bar's slider lighter than its groove, so the grey
// part left over reads as the thumb and seems to move against the view. The
// slider is painted over in the palette's mid tone: the thumb is the dark part.
class ListScrollStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        // Equal limits mean there is nothing to scroll, so no thumb is painted over what the base
        // style drew.
        if (control != CC_ScrollBar || !bar || bar->minimum == bar->maximum) return;
        // One pixel is taken off on each side so that the outline drawn by the base style stays
        // visible around the new fill.
        const QRect slider = subControlRect(control, option, SC_ScrollBarSlider, widget).adjusted(1, 1, -1, -1);
        // The darker tone needs both conditions: the slider is the active part and the mouse
        // button is down. Pressing an arrow or the groove leaves the thumb in the mid tone.
        const bool pressed = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_Sunken);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(bar->palette.color(pressed ? QPalette::Dark : QPalette::Mid));
        painter->drawRoundedRect(QRectF(slider), 3, 3);
        painter->restore();
    }
};

void UseListScrollStyle(QTreeView *view) {
    // The painting above corrects Fusion's colours, so under another application style the scroll
    // bars are left alone.
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) return;
    static QPointer<QStyle> style;
    if (!style) {
        // The proxy takes ownership of the style it wraps, so it gets a Fusion instance of its own
        // and not the application's. QWidget::setStyle takes no ownership, hence the parent qApp;
        // the QPointer turns null if the style is deleted, and the next list makes a new one.
        style = new ListScrollStyle(QStyleFactory::create(QStringLiteral("fusion")));
        style->setParent(qApp);
    }
    view->horizontalScrollBar()->setStyle(style);
    view->verticalScrollBar()->setStyle(style);
}

// Check boxes and radio buttons take a click anywhere in their rectangle,
// as the dialog's controls do, not only on the mark and the text.
template <class Button> class WholeRectButton : public Button {
public:
    using Button::Button;

protected:
    // The explicit this is needed: the base class depends on the template parameter, so a bare
    // rect() would not be looked up there.
    bool hitButton(const QPoint &pos) const override { return this->rect().contains(pos); }
};

} // namespace

// ---------------------------------------------------------------------------
// Dialog units
// ---------------------------------------------------------------------------

DialogUnits::DialogUnits(const QFont &font) {
    // The base units are the average width of the 52 letters and the height of the font. A
    // horizontal dialog unit is a quarter of the first, a vertical one an eighth of the second.
    const QFontMetricsF fm(font);
    baseX = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    baseY = fm.height();
}

// With baseX 7, 10 units give 17.5, rounded to 18 pixels; 20 units give 35.
int DialogUnits::X(int du) const { return static_cast<int>(std::lround(du * baseX / 4.0)); }
int DialogUnits::Y(int du) const { return static_cast<int>(std::lround(du * baseY / 8.0)); }

// Edges are mapped one by one so that controls that touch in dialog units
// touch in pixels and never overlap by rounding.
QRect DialogUnits::Rect(const int r[4]) const {
    // The array holds left, top, right and bottom, the last two exclusive, while a QRect built
    // from two points includes its second point; hence the -1. With baseX 7, a control from 0 to
    // 10 covers pixels 0 to 17, and its neighbour from 10 to 20 covers 18 to 34.
    return QRect(QPoint(X(r[0]), Y(r[1])), QPoint(X(r[2]) - 1, Y(r[3]) - 1));
}

// ---------------------------------------------------------------------------
// List model
// ---------------------------------------------------------------------------

bool ListModel::Set(Content content) {
    // A reset makes the view drop its selection, current row and scroll position. Equal content is
    // therefore left alone, and the result tells RefreshList whether it has to fit the columns and
    // restore the scroll position.
    if (content == content_) return false;
    beginResetModel();
    content_ = std::move(content);
    endResetModel();
    return true;
}

int ListModel::rowCount(const QModelIndex &parent) const {
    // The model is a flat table, so rows have no children; a tree view asks about them through a
    // valid parent.
    return parent.isValid() ? 0 : static_cast<int>(content_.cells.size());
}

int ListModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(content_.titles.size());
}

QVariant ListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const auto &row = content_.cells[static_cast<size_t>(index.row())];
    const size_t col = static_cast<size_t>(index.column());
    // A row with fewer cells than there are titles shows blanks. The alignments get no such check:
    // content must carry one for each title, as RefreshList provides by filling both in one loop.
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
    // Build converts dialog units through window_, so the window's units must be set before a view
    // is made.
    Build();
}

ControlsView::~ControlsView() {
    // A page's container belongs to its view; the window's own container is left to its Qt parent.
    // Deleting through the event loop keeps a page's widgets valid while one of their signal
    // handlers is still on the stack.
    if (container_ != window_->Content()) {
        container_->hide();
        container_->deleteLater();
    }
}

int ControlsView::ControlOf(const QWidget *w) const {
    // Starts at an inner widget, such as a list's viewport, and climbs to the one that carries the
    // number. A null pointer, or a widget outside every control of this view, gives 0.
    for (; w && w != container_; w = w->parentWidget()) {
        const QVariant v = w->property(kControlProperty);
        if (v.isValid()) {
            auto it = widgets_.find(v.toInt());
            // Numbers are unique only within a dialog, and page containers lie inside the window's
            // container. If a page and the window both have a control 5, climbing from the page's
            // widget meets the property with 5, and this test keeps it from passing for the
            // window's control 5.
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
        // A class that Make does not know gets no widget and no entry in the maps, so Refresh and
        // Stretch pass over it.
        if (!w) continue;
        int rect[4] = {0, 0, 0, 0};
        Kv9DlgControlRect(handle_, id, rect);
        QRect g = u.Rect(rect);
        // A drop-down list's rectangle may include its opened list: the field
        // itself is one text line high.
        if (cls == KV9_CTL_COMBO_BOX) g.setHeight(std::min(g.height(), u.Y(14)));
        w->setGeometry(g);
        // The rectangle at the template's size. Placed starts from it each time, so rounding or
        // clipping at one window size does not carry over to the next.
        base_[id] = g;
        w->setObjectName(QStringLiteral("c%1").arg(id));
        w->setProperty(kControlProperty, id);
        if (cls == KV9_CTL_GROUP_BOX || cls == KV9_CTL_TAB) behind.push_back(w);
        const bool tabStop = style & KV9_STYLE_TAB_STOP;
        // A control without the tab stop style can still be focused by a click, but Tab passes it
        // by. Widgets that Make set to take no focus keep that.
        if (w->focusPolicy() != Qt::NoFocus) w->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        widgets_[id] = w;
    }
    // lower() puts a widget beneath all its siblings, so the last one lowered ends at the bottom.
    // Going backwards leaves these widgets in template order, the first one lowest.
    for (auto it = behind.rbegin(); it != behind.rend(); ++it) (*it)->lower();
    // Needs widgets_ and base_ complete, so it comes after the loop. Refresh then fills in the
    // texts and states, which Make leaves unset.
    FindStretchList();
    Refresh(0);
}

// A list window: one list covering at least 40 % of what the controls span.
void ControlsView::FindStretchList() {
    QRect all;
    int lists = 0;
    for (const auto &[id, r] : base_) {
        all |= r;
        if (qobject_cast<QTreeView *>(widgets_[id])) {
            ++lists;
            stretchList_ = id;
        }
    }
    // With several lists stretchList_ holds the last one seen at this point; the empty rectangle
    // stands in until the test below resets it.
    const QRect list = lists == 1 ? base_[stretchList_] : QRect();
    const auto area = [](const QRect &r) { return static_cast<double>(r.width()) * r.height(); };
    // A list of 300 by 200 among controls spanning 400 by 300 covers 60000 of 120000, half, and
    // stretches. Zero means that nothing stretches and the window keeps a fixed size.
    if (lists != 1 || area(list) < 0.4 * area(all)) stretchList_ = 0;
}

// Right of the list, or below it and right of its middle: follows the right
// edge. Below the list, or right of it and below its middle: follows the
// bottom edge. The list itself grows.
QRect ControlsView::Placed(int control, QSize delta) const {
    // Call this only while stretchList_ is set; at() throws for a control that has no base
    // rectangle.
    const QRect r = base_.at(control);
    if (control == stretchList_) return r.adjusted(0, 0, delta.width(), delta.height());
    const QRect list = base_.at(stretchList_);
    const bool right = r.left() > list.right(), below = r.top() > list.bottom();
    // Take a list from x 10 to 209, whose middle is 109, in a window made 50 wider. A button below
    // it that starts at 120 moves right by 50; one that starts at 20 stays where it is.
    const bool followsX = right || (below && r.left() > list.center().x());
    const bool followsY = below || (right && r.center().y() > list.center().y());
    return r.translated(followsX ? delta.width() : 0, followsY ? delta.height() : 0);
}

// Finds how many pixels the window may lose from its template size before the list falls under
// half its size, a control that stays is cut off, or a moving control runs into one that stays.
// Each condition can only lower the two limits.
QSize ControlsView::Shrinkable(QSize window) const {
    if (!stretchList_) return {};
    const QRect list = base_.at(stretchList_);
    QRect all;
    for (const auto &[id, r] : base_) all |= r;
    // The free space right of and below the controls at template size, which a smaller window has
    // to keep.
    const int marginX = window.width() - 1 - all.right(), marginY = window.height() - 1 - all.bottom();
    const int gap = window_->Units().X(4);
    int x = list.width() / 2, y = list.height() / 2;
    const QSize test(-1, -1); // which controls move: placed with a shrink of one pixel
    for (const auto &[id, r] : base_) {
        if (id == stretchList_) continue;
        const QRect moved = Placed(id, test);
        const bool movesX = moved.left() != r.left(), movesY = moved.top() != r.top();
        // A control that stays limits the shrink by its own right edge. In a window 400 wide with
        // a margin of 10, one that ends at pixel 299 allows 400 - 1 - 299 - 10 = 90.
        if (!movesX) x = std::min(x, window.width() - 1 - r.right() - marginX);
        if (!movesY) y = std::min(y, window.height() - 1 - r.bottom() - marginY);
        for (const auto &[other, o] : base_) {
            if (other == stretchList_ || other == id) continue;
            const QRect om = Placed(other, test);
            const bool otherX = om.left() != o.left(), otherY = om.top() != o.top();
            // Two controls can meet sideways only if they share a row of pixels, and vertically
            // only if they share a column.
            const bool sideBySide = r.top() <= o.bottom() && o.top() <= r.bottom();
            const bool stacked = r.left() <= o.right() && o.left() <= r.right();
            // A moving control at 200 beside a fixed one ending at 120, with a gap of 7, may come
            // 73 pixels nearer.
            if (movesX && !otherX && sideBySide && r.left() > o.right()) x = std::min(x, r.left() - o.right() - gap);
            if (movesY && !otherY && stacked && r.top() > o.bottom()) y = std::min(y, r.top() - o.bottom() - gap);
        }
    }
    // Controls may already stand closer than the gap, which makes a limit negative. Clamped to
    // zero, the minimum size does not exceed the template's.
    return QSize(std::max(0, x), std::max(0, y));
}

// The difference is taken against the template size, not the previous size, and is negative for a
// window made smaller.
void ControlsView::Stretch(QSize delta) {
    if (!stretchList_) return;
    for (const auto &[id, w] : widgets_) {
        QRect g = Placed(id, delta);
        if (Kv9DlgControlClass(handle_, id) == KV9_CTL_COMBO_BOX) g.setHeight(std::min(g.height(), w->height()));
        w->setGeometry(g);
    }
}

// Creates the widget and connects its input to the library; text, items and state come later from
// Refresh. Mostly signals that Qt sends for user input alone are connected (clicked, textEdited,
// activated), so filling a widget in does not come back as input.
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
        // Qt flips the mark before it sends clicked. The refresh that follows the action sets the
        // mark to the library's state, so a click that the library did not accept is undone on
        // screen.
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
            // Tab moves on to the next control instead of typing a tab character.
            e->setTabChangesFocus(true);
            connect(e, &QPlainTextEdit::textChanged, this, [this, id, e] {
                // textChanged also fires when Refresh sets the text, as this widget has no signal
                // for user edits alone; without the test that text would be typed back into the
                // dialog.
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
        // activated also comes when the user picks the item already shown, which a signal for
        // index changes would not report.
        connect(c, &QComboBox::activated, this,
                [this, id](int item) { Act(id, [this, id, item] { return Kv9DlgSelectItem(handle_, id, item); }); });
        return c;
    }
    case KV9_CTL_LIST_VIEW: {
        auto *v = new QTreeView(parent);
        // The view owns the model as its Qt parent; models_ keeps a plain pointer that must not be
        // used after the view is gone.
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
        UseListScrollStyle(v);
        connect(v->header(), &QHeaderView::sectionResized, this, [this, id](int column, int, int width) {
            // The header reports widths set by code in the same way as a drag. sizing_ is on while
            // RefreshList changes the list, so only other changes are kept as the user's width.
            if (!sizing_) dragged_[id][column] = width;
        });
        connect(v->header(), &QHeaderView::sectionClicked, this, [this, id](int column) {
            Act(id, [this, id, column] { return Kv9DlgListColumnClick(handle_, id, column); });
        });
        // Clicks and keys go to the dialog, which owns selection and order.
        v->installEventFilter(this);
        // Keys arrive at the view itself but mouse events and tooltips at its viewport, so both
        // need the filter.
        v->viewport()->installEventFilter(this);
        models_[id] = m;
        return v;
    }
    case KV9_CTL_TAB: {
        // A tab control is a plain box holding the bar and a framed panel. The box is what
        // widgets_ and the control number refer to; Refresh finds the two parts by their object
        // names and places them.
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
            // A click beside the tabs reports -1, which is no item to select.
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
    // A negative class means that the library has no such control now, so the widget is left as it
    // is.
    if (cls < 0) return;
    const unsigned state = Kv9DlgControlState(handle_, control);
    const unsigned style = Kv9DlgControlStyle(handle_, control);
    const QString text = FromCp1252(Kv9DlgControlText(handle_, control));
    // No return may come between here and the end of the function: with refreshing_ left on, Act
    // would drop the user's input to this view.
    refreshing_ = true;
    // Blocks the signals of this widget only. Those of its children, such as a tab bar or a list's
    // header, still come and are held back by refreshing_, sizing_ or a blocker of their own.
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
            // After typing, the text is usually equal already; setting it again would lose the
            // selection and the undo history.
            if (e->text() != text) {
                const int pos = e->cursorPosition();
                e->setText(text);
                // A cursor at 8 in a text that is now 5 long goes to the end, 5.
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
        // The items are refilled only when they differ; the selection below is set in both cases,
        // because a refill loses it.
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
        // With a bar 30 high in a box 200 high, the panel starts at 29 and is 171 high, so bar and
        // panel share one row of pixels. Without items the bar has no height and the panel fills
        // the box.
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

// Copies the whole list from the library, lets the model compare it with what is shown, then sets
// selection and focused row anew even if no cell changed.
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
    // Read before Set, because a model reset sends the view back to the top.
    const int scroll = view->verticalScrollBar()->value();
    sizing_ = true;
    if (model->Set(std::move(c))) {
        FitColumns(control, view);
        view->verticalScrollBar()->setValue(scroll);
    }
    sizing_ = false;
    QItemSelection selection;
    for (int r = 0; r < rows; ++r)
        if (Kv9DlgListRowSelected(handle_, control, r) == 1)
            selection.select(model->index(r, 0), model->index(r, std::max(0, cols - 1)));
    QItemSelectionModel *sm = view->selectionModel();
    // Replaces the view's selection as a whole, so rows that the library no longer reports as
    // selected are cleared.
    sm->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const int focused = Kv9DlgListFocusedRow(handle_, control);
    if (focused >= 0 && focused < rows) {
        // Scrolls only when the focused row changes, so a refresh does not pull back a list the
        // user has scrolled. After a model reset there is no current row, and the focused one is
        // brought into view again.
        if (sm->currentIndex().row() != focused) {
            // NoUpdate keeps the selection just set: a row can have the focus without being
            // selected.
            sm->setCurrentIndex(model->index(focused, 0), QItemSelectionModel::NoUpdate);
            view->scrollTo(model->index(focused, 0));
        }
    } else {
        sm->clearCurrentIndex();
    }
}

// Each column as wide as its title and its widest cell, so that Ids show
// whole; a column other than the first stops at two thirds of the list (its
// cut cells show their text as a tooltip), never below the width the dialog
// gives. A width the user dragged stays while the window is open.
void ControlsView::FitColumns(int control, QTreeView *view) {
    const QAbstractItemModel *model = view->model();
    // At a baseX of 7.5 the factor is 1.25 and a given width of 80 becomes 100. A narrower font
    // leaves the given widths as they are.
    const double scale = std::max(1.0, window_->Units().baseX / kTemplateBaseX);
    const auto &dragged = dragged_[control];
    for (int j = 0; j < model->columnCount(); ++j) {
        // Widths the user dragged come first and are put back after each change of content. The
        // caller must have sizing_ on, or the widths set here would be stored as dragged ones.
        if (auto it = dragged.find(j); it != dragged.end()) {
            view->header()->resizeSection(j, it->second);
            continue;
        }
        const int given =
            static_cast<int>(std::lround(std::max(0, Kv9DlgListColumnWidth(handle_, control, j)) * scale));
        int content = view->header()->sectionSizeHint(j);
        for (int r = 0; r < model->rowCount(); ++r)
            content = std::max(content, CellWidth(view, model->index(r, j).data().toString()));
        // In a list 300 wide a later column stops at 200 for its content, yet a given width of 240
        // still wins in the line below.
        if (j > 0) content = std::min(content, view->width() * 2 / 3);
        view->header()->resizeSection(j, std::max(given, content));
    }
}

int ControlsView::ListRowAt(QTreeView *view, const QPoint &pos) const {
    const QModelIndex index = view->indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

void ControlsView::Act(int control, const std::function<int()> &action) {
    // Input that comes while widgets are being filled in is not the user's. Other input goes on
    // with this view's handle, so a control on a page acts on the page's dialog and not on the
    // window's.
    if (refreshing_) return;
    window_->Act(handle_, control, action);
}

// Returning true keeps the event from Qt, whose own selection and key handling would compete with
// the library's. Events that are not listed go on to Qt as usual.
bool ControlsView::eventFilter(QObject *watched, QEvent *event) {
    for (auto &[id, w] : widgets_) {
        auto *view = qobject_cast<QTreeView *>(w);
        if (view && watched == view->viewport()) {
            // A copy, since lambdas cannot capture a structured binding before C++20.
            const int control = id;
            switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick: {
                auto *me = static_cast<QMouseEvent *>(event);
                // Other buttons are swallowed, so a right click does not change the selection.
                if (me->button() != Qt::LeftButton) return true;
                if (view->isEnabled()) view->setFocus(Qt::MouseFocusReason);
                // A click below the last row gives -1, which is passed to the library like a row
                // number.
                const int row = ListRowAt(view, me->position().toPoint());
                int flags = ((me->modifiers() & Qt::ControlModifier) ? KV9_CLICK_CTRL : 0) |
                            ((me->modifiers() & Qt::ShiftModifier) ? KV9_CLICK_SHIFT : 0);
                // Qt sends a plain press first and this event for the second press, so the library
                // hears a single click and then one flagged as double.
                if (event->type() == QEvent::MouseButtonDblClick) flags |= KV9_CLICK_DOUBLE;
                Act(control, [this, control, row, flags] { return Kv9DlgListClick(handle_, control, row, flags); });
                return true;
            }
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove:
                return true; // no rubber band or drag selection of Qt's own
            case QEvent::ToolTip: {
                auto *he = static_cast<QHelpEvent *>(event);
                const QModelIndex index = view->indexAt(he->pos());
                const QString text = index.data().toString();
                const QRect cell = view->visualRect(index);
                // Only a cell whose text is cut gets a tooltip; a column fitted to its content
                // shows none.
                if (index.isValid() && CellWidth(view, text) > cell.width())
                    QToolTip::showText(he->globalPos(), text, view->viewport(), cell);
                else
                    QToolTip::hideText();
                return true;
            }
            default:
                return false;
            }
        }
        if (view && watched == view && event->type() == QEvent::KeyPress) {
            const int key = ListVirtualKey(static_cast<QKeyEvent *>(event));
            // Keys such as Escape and Tab stay with Qt, and from there they can reach the window's
            // keyPressEvent.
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
            // At either end the arrow key is taken without effect: it does not wrap round and does
            // not beep.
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
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("controls"));
    // The order matters: SyncPages makes its containers inside content_, and RefreshWindow asks
    // view_ whether it has a list that stretches.
    view_ = std::make_unique<ControlsView>(this, handle_, content_);
    SyncPages();
    RefreshWindow();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) { FocusChanged(old, now); });
}

DialogWindow::~DialogWindow() {
    // Removes the entries of the pages along with the window's own, so that Of cannot return a
    // pointer to a destroyed window.
    for (auto it = Windows().begin(); it != Windows().end();)
        it = it->second == this ? Windows().erase(it) : std::next(it);
}

DialogWindow *DialogWindow::Of(KV9_DIALOG *dialog) {
    auto it = Windows().find(dialog);
    return it == Windows().end() ? nullptr : it->second;
}

// A list window opens at its template's size where the screen has room and
// may be made larger or smaller; every other window keeps its size.
void DialogWindow::RefreshWindow() {
    setWindowTitle(FromCp1252(Kv9DlgTitle(handle_)));
    int w = 0, h = 0;
    Kv9DlgSize(handle_, &w, &h);
    const QSize size(units_.X(w), units_.Y(h));
    // Leaves early when the template size is unchanged; otherwise a refresh of the title would
    // undo the size the user gave a list window.
    if (size == base_) return;
    base_ = size;
    if (!view_->Stretches()) {
        content_->setFixedSize(size);
        const QSize room = Available().size();
        if (size.width() <= room.width() && size.height() <= room.height()) {
            setFixedSize(size);
            return;
        }
        // Too large for the screen: the controls scroll inside the room.
        if (!scroll_) {
            scroll_ = new QScrollArea(this);
            scroll_->setFrameShape(QFrame::NoFrame);
            // setWidget makes the scroll area the parent of content_, so this is done once, when
            // the area is created.
            scroll_->setWidget(content_);
        }
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        // A scroll bar in one direction takes room in the other. In a room of 1000 by 700,
        // controls of 800 by 900 with a bar of 16 get a window of 816 by 700.
        const QSize window =
            QSize(size.width() + (size.height() > room.height() ? bar : 0),
                  size.height() + (size.width() > room.width() ? bar : 0)).boundedTo(room);
        setFixedSize(window);
        scroll_->setGeometry(rect());
        return;
    }
    setMinimumSize(size - view_->Shrinkable(size));
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The minimum is applied last and wins over the room on the screen, so the controls do not run
    // into one another on a small one.
    resize(size.boundedTo(Available().size()).expandedTo(minimumSize()));
    content_->setGeometry(rect());
    // Qt holds back the resize event of a hidden window until it is shown, so the controls are
    // placed here directly.
    view_->Stretch(this->size() - base_);
}

// The room a window has on its screen, less an allowance for the frame and
// caption the window manager adds (not known before the window is shown).
QRect DialogWindow::Available() const {
    QScreen *s = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!s) return QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const int frame = 4, caption = fontMetrics().height() + 12;
    // With a font 16 high the caption counts as 28, which takes 32 pixels off the top and 4 off
    // each other side.
    return s->availableGeometry().adjusted(frame, frame + caption, -frame, -frame);
}

void DialogWindow::KeepOnScreen() {
    const QRect room = Available();
    const QRect g = geometry();
    // The left edge is applied last, so a window wider than the room starts at its left and runs
    // over on the right. In a room from 4 to 1003, a window 300 wide at 800 moves to 1004 - 300 =
    // 704.
    const int x = std::max(room.left(), std::min(g.left(), room.right() + 1 - g.width()));
    const int y = std::max(room.top(), std::min(g.top(), room.bottom() + 1 - g.height()));
    // geometry() leaves out the window frame while pos() and move() include it, so the position is
    // shifted by a difference and not set to x and y.
    if (x != g.left() || y != g.top()) move(pos() + QPoint(x - g.left(), y - g.top()));
}

void DialogWindow::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    // Resize events can arrive while the constructor is still at work, before there is a view or a
    // base size to measure from.
    if (!view_ || base_.isEmpty() || !view_->Stretches()) return;
    content_->setGeometry(rect());
    view_->Stretch(size() - base_);
}

void DialogWindow::Run() {
    int rect[4];
    if (Kv9DlgScreenRect(handle_, rect) == 1) move(rect[0], rect[1]);
    KeepOnScreen();
    show();
    raise();
    activateWindow();
    // Must follow show(): SyncFocus skips pages whose container is not visible, and none is while
    // the window is hidden.
    SyncFocus();
    int result = 0;
    // A dialog that has ended already must not enter the loop, as Flush might not run again to
    // quit it.
    if (Kv9DlgEnded(handle_, &result) != 0) return;
    QEventLoop loop;
    // Points to a local object, so it is valid only while exec runs and is cleared before the
    // function returns. Flush uses it to end the loop.
    loop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
    hide();
}

void DialogWindow::Act(KV9_DIALOG *dialog, int control, const std::function<int()> &action) {
    // A count and not a flag, because actions can nest. While it is above zero, Flush keeps
    // retired pages alive for the handlers still running.
    ++acting_;
    const int r = action();
    --acting_;
    // The control is marked whatever the action returned, so a widget that Qt has already changed
    // is set back to the library's state.
    dirty_[dialog].insert(control);
    Flush();
    if (r != KV9_DLG_OK) QApplication::beep();
}

void DialogWindow::MarkChanged(KV9_DIALOG *dialog, int control) {
    dirty_[dialog].insert(control);
    // Changes reported in a row share one Flush, which runs when control returns to the event
    // loop. The timer is bound to this window and lapses if the window is destroyed first.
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
    // Pages retired by an earlier Flush are destroyed here, once no action is running. Those
    // retired below last until a later call, so a handler that led here can still return into its
    // page.
    if (!acting_) retired_.clear();
    int result = 0;
    if (Kv9DlgEnded(handle_, &result) != 0) {
        if (loop_) loop_->quit();
        return;
    }
    // The set is taken over before refreshing, so a mark made meanwhile goes into the fresh one
    // for the next Flush and does not disturb the loop below. A moved-from map has no specified
    // content, hence the clear().
    auto dirty = std::move(dirty_);
    dirty_.clear();
    // Mark 0 on the window's own dialog means that its pages, title or size may have changed.
    // Pages come first, so that a new one has a view when the loop below looks for it.
    if (dirty.count(handle_) && dirty[handle_].count(0)) {
        SyncPages();
        RefreshWindow();
    }
    for (auto &[dialog, controls] : dirty) {
        ControlsView *view = ViewOf(dialog);
        // A page dropped by SyncPages just above may still have marks here.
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
    // Collects the pages the library has now; known pages missing from it are retired at the end.
    std::set<KV9_DIALOG *> now;
    const int n = std::max(0, Kv9DlgPageCount(handle_));
    for (int i = 0; i < n; ++i) {
        KV9_DIALOG *page = Kv9DlgPage(handle_, i);
        if (!page) continue;
        now.insert(page);
        auto it = pages_.find(page);
        if (it == pages_.end()) {
            auto *container = new QWidget(content_);
            container->setObjectName(QStringLiteral("page%1").arg(Kv9DlgTemplate(page)));
            Windows()[page] = this;
            it = pages_.emplace(page, std::make_unique<ControlsView>(this, page, container)).first;
        }
        int tab = 0, rect[4] = {0, 0, 0, 0};
        const int shown = Kv9DlgPagePlace(page, &tab, rect);
        QWidget *container = it->second->Container();
        // Place and visibility are set at each call, for old pages as well as new ones. Raising
        // the container puts it above the window's own controls, such as the tab panel it lies on.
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
    // The window's own controls are searched first, then the visible pages. The first control with
    // the focus state ends the search, even if its widget cannot take the focus.
    std::vector<ControlsView *> views{view_.get()};
    for (auto &[page, view] : pages_)
        if (view->Container()->isVisible()) views.push_back(view.get());
    for (ControlsView *view : views) {
        const int n = Kv9DlgControlCount(view->Handle());
        for (int i = 0; i < n; ++i) {
            const int id = Kv9DlgControlNumber(view->Handle(), i);
            if (!(Kv9DlgControlState(view->Handle(), id) & KV9_STATE_FOCUSED)) continue;
            QWidget *w = view->Widget(id);
            // Compared by control and not by widget, so focus on an inner part, such as the bar of
            // a tab control, is not moved. Setting it calls FocusChanged, which finds the library
            // in agreement and stops, so the two do not chase each other.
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
    // Waits until the event that moved the focus has been handled. If the focus has moved on by
    // then, or the widget is gone and the QPointer null, there is nothing to report.
    QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(now)] {
        if (!target || !target->hasFocus()) return;
        std::vector<ControlsView *> views{view_.get()};
        for (auto &[page, view] : pages_) views.push_back(view.get());
        for (ControlsView *view : views) {
            const int id = view->ControlOf(target);
            if (!id) continue;
            if (Kv9DlgControlState(view->Handle(), id) & KV9_STATE_FOCUSED) return;
            KV9_DIALOG *dialog = view->Handle();
            // If the library leaves the focus on another control, the Flush inside Act moves Qt's
            // focus back there.
            Act(dialog, id, [dialog, id] { return Kv9DlgFocus(dialog, id); });
            return;
        }
    });
}

// Gets the keys that the focused widget did not take. Keys not meant for the library go to QWidget
// and not to QDialog, whose own handling of Escape and Return would close the window or click a
// button without asking the library.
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
        // Shift with Tab usually arrives as Backtab, so that key counts as Shift even if the
        // modifier is not reported.
        key = KV9_KEY_TAB | KV9_MOD_CTRL |
              ((event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier)) ? KV9_MOD_SHIFT : 0);
        break;
    default: QWidget::keyPressEvent(event); return;
    }
    // Control 0 is given because a key may change more than one control; the whole dialog is read
    // again afterwards.
    Act(handle_, 0, [this, key] { return Kv9DlgKey(handle_, key); });
}

void DialogWindow::closeEvent(QCloseEvent *event) {
    int result = 0;
    if (Kv9DlgEnded(handle_, &result) != 0) {
        event->accept();
        return;
    }
    // The library decides whether the dialog may close. If it ends the dialog, the Flush inside
    // Act quits the loop and Run hides the window; otherwise the window stays open.
    event->ignore();
    Act(handle_, 0, [this] { return Kv9DlgClose(handle_); });
}
