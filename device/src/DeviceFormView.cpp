#include "DeviceFormView.h"

#include "walletui/AppFonts.h"
#include "walletui/AppSettings.h"
#include "walletui/ControlIds.h"
#include "walletui/DeviceLayout.h"
#include "walletui/DialogHeader.h"

DeviceFormView::DeviceFormView(int childId, QWidget* parent) : QWidget(parent)
{
    SetControlId(this, childId);
    setAutoFillBackground(true);
    hide();
    // A new text size shows at once, in the form that is shown and in the hidden one.
    connect(&CAppSettings::current(), &CAppSettings::changed, this,
            [this] { Control().setFont(CurrentAppFonts().normal); });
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
