/*
 * Positions dialog controls, found by control id, inside the dialog's client area, which leaves
 * out a visible command bar directly under the dialog. Each function skips quietly when a control
 * it needs is missing. Horizontal margins use the scaled gap from DeviceLayoutGap.
 */
#include "walletui/DeviceLayout.h"

#include "walletui/ControlIds.h"
#include "walletui/CustomCommandBar.h"
#include "walletui/DpiScaling.h"

#include <QAbstractButton>

QRect DialogClientRect(const QWidget& dialog)
{
    QRect client = dialog.rect();
    const auto* bar = dialog.findChild<CCustomCommandBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (bar != nullptr && !bar->isHidden()) {
        // The client area ends one pixel above the bar's top and never extends past the dialog's
        // own bottom.
        client.setBottom(std::min(client.bottom(), bar->geometry().top() - 1));
    }
    return client;
}

int DeviceLayoutGap()
{
    return ScaleX(7);
}

void FitControlToClient(QWidget& dialog, int controlId, int top)
{
    QWidget* control = FindControl(&dialog, controlId);
    if (control == nullptr) {
        return;
    }
    const QRect client = DialogClientRect(dialog);
    control->setGeometry(0, top, client.width(), client.height() - top);
}

void StretchControlToBottom(QWidget& dialog, int controlId)
{
    QWidget* control = FindControl(&dialog, controlId);
    if (control == nullptr) {
        return;
    }
    const QRect client = DialogClientRect(dialog);
    // The control's x offset within its window is reused as its bottom margin, so the gap below
    // mirrors the gap at its left.
    const int leftOnScreen = control->mapTo(control->window(), QPoint(0, 0)).x();
    const QRect place = control->geometry();
    // For example, a client height of 300, a control at y 40 and an offset of 7 give a height of
    // 253.
    control->setGeometry(place.x(), place.y(), place.width(),
                         client.height() - place.y() - leftOnScreen);
}

void StretchControlsToWidth(QWidget& dialog, std::initializer_list<int> controlIds)
{
    const int gap = DeviceLayoutGap();
    const int width = DialogClientRect(dialog).width() - 2 * gap;
    for (const int id : controlIds) {
        if (QWidget* control = FindControl(&dialog, id)) {
            control->setGeometry(gap, control->y(), width, control->height());
        }
    }
}

void PlaceControlNextTo(QWidget& dialog, int controlA, int controlB)
{
    QWidget* a = FindControl(&dialog, controlA);
    QWidget* b = FindControl(&dialog, controlB);
    if (a == nullptr || b == nullptr) {
        return;
    }
    b->move(a->x(), a->y() + a->height() + DeviceLayoutGap());
}

void StretchControlBeside(QWidget& dialog, int controlA, int controlB, int top, bool fillHeight)
{
    QWidget* a = FindControl(&dialog, controlA);
    QWidget* b = FindControl(&dialog, controlB);
    if (a == nullptr || b == nullptr) {
        return;
    }
    const int gap = DeviceLayoutGap();
    const QRect client = DialogClientRect(dialog);
    // With fillHeight, a runs from one gap below top to one gap above the client bottom; otherwise
    // it keeps its own height.
    const int height = fillHeight ? client.height() - top - 2 * gap : a->height();
    // a takes the width left after b and three gaps: left margin, between and right margin. For
    // example, client 240, b 60 and gap 7 give 240 - 60 - 21 = 159.
    a->setGeometry(gap, top + gap, client.width() - b->width() - 3 * gap, height);
    b->move(a->x() + a->width() + gap, a->y());
}

void SizeButtonsToCaptions(std::initializer_list<QAbstractButton*> buttons)
{
    int width = 0;
    int height = 0;
    for (const QAbstractButton* button : buttons) {
        width = std::max(width, button->fontMetrics().horizontalAdvance(button->text()));
        height = std::max(height, button->sizeHint().height());
    }
    // The widest caption plus a scaled 6 on each side; every button gets this one size, so the row
    // matches.
    width += 2 * ScaleX(6);
    for (QAbstractButton* button : buttons) {
        button->resize(width, height);
    }
}
