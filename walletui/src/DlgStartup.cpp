/*
 * Greets the user when no wallet is at hand and asks whether to create a new wallet file or open
 * an existing one. The constructor builds the device or desktop layout, and each layout creates
 * the two radio buttons m_create and m_open. Every programmatic show checks Create again. accept
 * stores whether Create is checked in m_createNew for the caller to read afterwards.
 */
#include "walletui/DlgStartup.h"

#include "DeviceDialogPlacement.h"
#include "DialogSupport.h"
#include "walletui/ControlIds.h"
#include "walletui/DeviceLayout.h"
#include "walletui/DialogButtons.h"
#include "walletui/Edition.h"
#include "walletui/ProgramPicture.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int kProgramIconSize = 32;

QString IntroductionText()
{
    return QStringLiteral("This may be the first time you are using Vessik, or your last used "
                          "wallet is not available. Please select one of the following options:");
}

// Gives the radio button its control id and keeps the default font.
QRadioButton* MakeChoice(int id, const QString& text)
{
    auto* choice = new QRadioButton(text);
    SetControlId(choice, id);
    return choice;
}

QLabel* MakeIntroduction()
{
    auto* text = new QLabel(IntroductionText());
    text->setWordWrap(true);
    return text;
}

} // namespace

CDlgStartup::CDlgStartup(QWidget* parent) : QDialog(parent)
{
    // Both builders put the two radio buttons in one group box's layout, which makes them
    // siblings, and radio buttons with a common parent are mutually exclusive by default.
    if (IsDeviceEdition()) {
        BuildDevice();
    } else {
        BuildDesktop();
    }
}

void CDlgStartup::accept()
{
    // With Open checked this is false, and because every show checks Create, a user who accepts
    // without touching the buttons creates a new wallet.
    m_createNew = m_create->isChecked();
    QDialog::accept();
}

void CDlgStartup::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        // A desktop dialog with an owner is centred on it when it is shown.
        if (IsDeviceEdition()) {
            CoverOwnerWindow(*this);
        }
        // Reset on each programmatic show, so a reused dialog never opens with the previous Open
        // choice.
        m_create->setChecked(true);
    }
    QDialog::showEvent(event);
}

void CDlgStartup::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (IsDeviceEdition()) {
        // The group box is positioned by hand on the device layout, so its width follows the
        // dialog on each resize.
        StretchGroupToWidth(*this, DlgStartupControl::Options);
    }
}

void CDlgStartup::BuildDevice()
{
    setWindowTitle(QStringLiteral("Welcome to Vessik 2006"));
    auto* group = new QGroupBox(QStringLiteral("Startup Options"), this);
    SetControlId(group, DlgStartupControl::Options);
    m_create =
        MakeChoice(DlgStartupControl::DeviceCreate, QStringLiteral("Create a new wallet file"));
    // Open has the same control id in both layouts, while Create has a separate id for each
    // edition.
    m_open = MakeChoice(DlgStartupControl::Open, QStringLiteral("Open an existing wallet file"));
    auto* content = new QVBoxLayout(group);
    content->addWidget(MakeIntroduction());
    content->addWidget(m_create);
    content->addWidget(m_open);
    const int gap = DeviceLayoutGap();
    group->move(gap, gap);
    // Cannot fail: the bar's parent is this window.
    (void)m_commandBar.CreateBar(this, true);
}

void CDlgStartup::BuildDesktop()
{
    setWindowTitle(QStringLiteral("Welcome to Vessik!"));
    auto* group = new QGroupBox(QStringLiteral("Startup Options"));
    SetControlId(group, DlgStartupControl::Options);
    QLabel* introduction = MakeIntroduction();
    SetControlId(introduction, DlgStartupControl::DesktopIntroduction);
    m_create =
        MakeChoice(DlgStartupControl::DesktopCreate, QStringLiteral("Create a &new wallet file"));
    m_open = MakeChoice(DlgStartupControl::Open, QStringLiteral("&Open an existing wallet file"));
    auto* picture = new QLabel;
    SetControlId(picture, DlgStartupControl::DesktopPicture);
    // The picture is aligned to the top below, so it stays beside the first lines of the
    // introduction when the text wraps.
    picture->setPixmap(ProgramPicturePixmap(kProgramIconSize));

    auto* choices = new QVBoxLayout;
    choices->addWidget(introduction);
    choices->addWidget(m_create);
    choices->addWidget(m_open);
    auto* content = new QHBoxLayout(group);
    content->addWidget(picture, 0, Qt::AlignTop);
    // Stretch factor 1 gives all spare width to the text and buttons and keeps the picture at its
    // natural width.
    content->addLayout(choices, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    AddOkCancelRow(*this, *layout, QStringLiteral("OK"));
}
