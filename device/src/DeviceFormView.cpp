#include "DeviceFormView.h"

#include "walletui/ControlIds.h"
#include "walletui/DeviceLayout.h"
#include "walletui/DialogHeader.h"

DeviceFormView::DeviceFormView(int childId, QWidget* parent) : QWidget(parent)
{
    SetControlId(this, childId);
    setAutoFillBackground(true);
    hide();
}

void DeviceFormView::paintEvent(QPaintEvent* /*event*/)
{
    DrawDialogHeader(*this, HeaderStyle::ButtonFace, 0);
}

void DeviceFormView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitControlToClient(*this, DeviceFormViewControl::Content, DialogHeaderHeight(*this));
}
