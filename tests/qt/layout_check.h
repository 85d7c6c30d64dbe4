// What does not fit in a dialog drawn by the Qt backend, shared by the Qt
// test programs.
#pragma once

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

inline bool Contains(const QRect &outer, const QRect &inner) {
    return outer.left() <= inner.left() && inner.right() <= outer.right() && outer.top() <= inner.top() &&
           inner.bottom() <= outer.bottom();
}

// What does not fit in a dialog's client area at the current font: controls
// overlapping (a group box or tab control may hold others), outside the
// window, or texts wider than their control.
inline QStringList LayoutProblems(QWidget *dialog) {
    QStringList problems;
    QList<QWidget *> controls;
    QWidget *area = dialog->findChild<QWidget *>(QStringLiteral("controls"));
    if (!area) area = dialog;
    for (QWidget *w : area->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->objectName().startsWith(u'c') && w->property("kv9control").isValid()) controls << w;
    const QRect client = area->rect();
    auto holds = [](QWidget *w) { return qobject_cast<QGroupBox *>(w) || w->findChild<QTabBar *>(); };
    for (QWidget *a : controls) {
        const QString name = a->objectName();
        if (!Contains(client, a->geometry())) problems << name + " outside the window";
        for (QWidget *b : controls)
            if (a < b && a->geometry().intersects(b->geometry()) &&
                !(holds(a) && Contains(a->geometry(), b->geometry())) &&
                !(holds(b) && Contains(b->geometry(), a->geometry())))
                problems << name + " overlaps " + b->objectName();
        const QFontMetrics fm(a->font());
        if (auto *l = qobject_cast<QLabel *>(a);
            l && fm.horizontalAdvance(l->text()) > l->width() && l->heightForWidth(l->width()) > l->height())
            problems << name + " text too long: " + l->text();
        if (auto *b = qobject_cast<QPushButton *>(a); b && fm.horizontalAdvance(b->text()) + 4 > b->width())
            problems << name + " text too long: " + b->text();
        if (auto *b = qobject_cast<QCheckBox *>(a); b && b->sizeHint().width() > b->width())
            problems << name + " text too long: " + b->text();
        if (auto *b = qobject_cast<QRadioButton *>(a); b && b->sizeHint().width() > b->width())
            problems << name + " text too long: " + b->text();
    }
    return problems;
}

