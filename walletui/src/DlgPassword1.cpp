/*
 * A password dialog that adds a Clear button which empties the password edit. On the device
 * edition the controls get fixed places given in dialog units and moved down by the client top,
 * and the dialog is sized to match. On the desktop edition the Clear button is hidden and layouts
 * place the picture beside the fields, with OK and Cancel below.
 */
#include "walletui/DlgPassword1.h"

#include "walletui/AppFonts.h"
#include "walletui/DeviceLayout.h"
#include "walletui/DialogUnits.h"
#include "walletui/Edition.h"
#include "walletui/FittingLabels.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDlgPassword1::CDlgPassword1(QWidget* parent)
    : CPasswordDialog(parent),
      m_clearButton(new QPushButton(
          IsDeviceEdition() ? QStringLiteral("Clear") : QStringLiteral("&Clear"), this))
{
    SetClearButton(m_clearButton);
    // Not auto-default, so Enter does not clear the password.
    m_clearButton->setAutoDefault(false);
    connect(m_clearButton, &QPushButton::clicked, PasswordEdit(), &QLineEdit::clear);
    if (IsDeviceEdition()) {
        LayOutDevice();
    } else {
        LayOutDesktop();
    }
}

void CDlgPassword1::resizeEvent(QResizeEvent* event)
{
    CPasswordDialog::resizeEvent(event);
    if (IsDeviceEdition()) {
        // Prompt and wallet path stretch to each new width on the device edition.
        StretchControlsToWidth(
            *this, {PasswordDialogControl::Prompt, PasswordDialogControl::DeviceWalletPath});
    }
}

void CDlgPassword1::LayOutDevice()
{
    PromptLabel()->setFont(CurrentAppFonts().header);
    const int top = ClientTop();
    const auto place = [top](QWidget* control, const QRect& units) {
        // Each rectangle is converted from dialog units and then moved down by the client top.
        control->setGeometry(DialogUnitsToPixels(units).translated(0, top));
    };
    place(PromptLabel(), {6, 6, 142, 17});
    place(WalletPathLabel(), {6, 26, 142, 17});
    place(PasswordEdit(), {5, 48, 89, 14});
    place(m_clearButton, {98, 48, 50, 14});
    // The dialog is 156 by 98 units in pixels plus the client top.
    resize(DialogUnitsToPixels({0, 0, 156, 98}).size() + QSize(0, top));
}

void CDlgPassword1::LayOutDesktop()
{
    // The desktop arrangement has no Clear button.
    m_clearButton->hide();
    auto* fields = new QVBoxLayout;
    fields->addWidget(PromptLabel());
    fields->addWidget(WalletPathLabel());
    fields->addWidget(PasswordEdit());
    fields->addWidget(RememberBox());

    auto* top = new QHBoxLayout;
    top->addWidget(Picture(), 0, Qt::AlignTop);
    top->addLayout(fields, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton());
    buttons->addWidget(CancelButton());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}
