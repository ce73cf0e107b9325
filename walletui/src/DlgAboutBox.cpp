#include "walletui/DlgAboutBox.h"

#include "platform/ShellOpen.h"
#include "walletui/AppFonts.h"
#include "walletui/ControlIds.h"
#include "walletui/DeviceLayout.h"
#include "walletui/DpiScaling.h"
#include "walletui/Edition.h"
#include "walletui/EditionHooks.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kProgramIconSize = 32;
constexpr int kBannerIconSize = 48;

struct AboutLink
{
    int linkNumber;
    const char* text;
};

// The maker's support page, the product's page and the maker's home page.
constexpr AboutLink kAboutLinks[] = {
    {4, "Customer Support"},
    {27, "Vessik on the Web"},
    {0, "Delcora Home Page"},
};

QLabel* MakeLabel(int id, const QString& text, const QFont& font)
{
    auto* label = new QLabel(text);
    SetControlId(label, id);
    label->setFont(font);
    return label;
}

QLabel* MakeProgramIcon(int id, int size)
{
    auto* picture = new QLabel;
    SetControlId(picture, id);
    picture->setPixmap(QApplication::windowIcon().pixmap(size, size));
    return picture;
}

// The program's icon, its name line and its build line, top to bottom.
void AddProgramLines(QVBoxLayout* layout, int iconId, int iconSize, const QFont& nameFont)
{
    layout->addWidget(MakeProgramIcon(iconId, iconSize));
    layout->addWidget(
        MakeLabel(DlgAboutBoxControl::NameLine, QStringLiteral("Vessik 2006"), nameFont));
    layout->addWidget(MakeLabel(DlgAboutBoxControl::BuildLine, QStringLiteral("Rev 1"),
                                CurrentAppFonts().normal));
}

QPushButton* MakeWebLink(const AboutLink& link, QWidget* parent)
{
    const QString address = CurrentEditionHooks().GetWebLink(link.linkNumber);
    auto* button = new QPushButton(QString::fromLatin1(link.text), parent);
    button->setObjectName(QStringLiteral("webLink%1").arg(link.linkNumber));
    button->setFlat(true);
    button->setFont(CurrentAppFonts().underline);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(address);
    QObject::connect(button, &QPushButton::clicked,
                     [address] { platform::ShellOpen::open(address); });
    return button;
}

} // namespace

ProductVersion ProgramProductVersion()
{
    constexpr auto Pack = [](std::uint32_t high, std::uint32_t low) {
        return (high << 16) | (low & 0xFFFF);
    };
    return ProductVersion{Pack(VESSIK_VERSION_MAJOR, VESSIK_VERSION_MINOR),
                          Pack(VESSIK_VERSION_PATCH, VESSIK_BUILD_NUMBER)};
}

CDlgAboutBox::CDlgAboutBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Vessik"));
    if (IsDeviceEdition()) {
        InitDevice();
    } else {
        InitDesktop();
    }
    ShowBuildNumber(ProgramProductVersion());
}

void CDlgAboutBox::ShowBuildNumber(const std::optional<ProductVersion>& version)
{
    auto* buildLine = FindControl<QLabel>(this, DlgAboutBoxControl::BuildLine);
    if (!version || buildLine == nullptr) {
        return;
    }
    buildLine->setText(QStringLiteral("Rev 1 Build %1").arg(version->leastSignificant & 0xFFFF));
}

void CDlgAboutBox::InitDevice()
{
    auto* layout = new QVBoxLayout(this);
    AddProgramLines(layout, DlgAboutBoxControl::DeviceProgramIcon, kProgramIconSize,
                    CurrentAppFonts().header);
    layout->addStretch();
    m_commandBar.CreateBar(this, true);
    CoverOwnerWindow(*this);
    // The command bar covers the bottom of the dialog.
    const int margin = ScaleX(7);
    layout->setContentsMargins(margin, margin, margin, margin + m_commandBar.sizeHint().height());
}

void CDlgAboutBox::InitDesktop()
{
    auto* layout = new QVBoxLayout(this);
    AddProgramLines(layout, DlgAboutBoxControl::DesktopProgramIcon, kBannerIconSize,
                    CurrentAppFonts().bold);
    for (const AboutLink& link : kAboutLinks) {
        layout->addWidget(MakeWebLink(link, this), 0, Qt::AlignLeft);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"));
    SetControlId(ok, IDOK);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}
