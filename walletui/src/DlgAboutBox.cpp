/*
 * Builds the About dialog in one of two arrangements chosen by edition, then writes the build
 * number into the build line. The device arrangement stacks the program icon, name and build lines
 * above a command bar that covers the dialog's bottom. The desktop arrangement shows a banner, the
 * same two lines, three flat link buttons and an OK button. Each link button opens an address that
 * the current edition's hooks supply for its link number. The build number comes from the program
 * version packed into two 32-bit words.
 */
#include "walletui/DlgAboutBox.h"

#include "platform/ShellOpen.h"
#include "walletui/AppFonts.h"
#include "walletui/ControlIds.h"
#include "walletui/DeviceLayout.h"
#include "walletui/DpiScaling.h"
#include "walletui/Edition.h"
#include "walletui/EditionHooks.h"
#include "walletui/ProgramPicture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kProgramIconSize = 32;
constexpr QSize kBannerSize(360, 64);

// A link number selects the address from the edition hooks and names the button's object; the text
// is the button's caption.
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

QLabel* MakePicture(int id, const QPixmap& pixmap)
{
    auto* picture = new QLabel;
    SetControlId(picture, id);
    picture->setPixmap(pixmap);
    return picture;
}

// The picture (the program's icon or the banner), the name line and the build line, top to
// bottom.
void AddProgramLines(QVBoxLayout* layout, QLabel* picture, const QFont& nameFont)
{
    layout->addWidget(picture);
    layout->addWidget(
        MakeLabel(DlgAboutBoxControl::NameLine, QStringLiteral("Vessik 2006"), nameFont));
    layout->addWidget(MakeLabel(DlgAboutBoxControl::BuildLine, QStringLiteral("Rev 1"),
                                CurrentAppFonts().normal));
}

QPushButton* MakeWebLink(const AboutLink& link, QWidget* parent)
{
    // The address is captured by value in the click handler and also shown as the tooltip.
    const QString address = EditionHooks::current().GetWebLink(link.linkNumber);
    auto* button = new QPushButton(QString::fromLatin1(link.text), parent);
    button->setObjectName(QStringLiteral("webLink%1").arg(link.linkNumber));
    button->setFlat(true);
    button->setFont(CurrentAppFonts().underline);
    // The caption takes the palette's Link colour in the active and inactive groups so the flat
    // button reads as a link; the disabled group is left as it was.
    QPalette linkColors = button->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        linkColors.setColor(group, QPalette::ButtonText, linkColors.color(group, QPalette::Link));
    }
    button->setPalette(linkColors);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(address);
    QObject::connect(button, &QPushButton::clicked,
                     [address] { platform::ShellOpen::open(address); });
    return button;
}

} // namespace

ProductVersion ProgramProductVersion()
{
    // The first value goes into the upper 16 bits and only the lower 16 bits of the second are
    // kept.
    constexpr auto Pack = [](std::uint32_t high, std::uint32_t low) {
        return (high << 16) | (low & 0xFFFF);
    };
    // For example, patch 2 and build 345 pack to (2 << 16) | 345 = 131417 in the low word.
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
    // Runs after either build, since both add the build line that this replaces.
    ShowBuildNumber(ProgramProductVersion());
}

void CDlgAboutBox::ShowBuildNumber(const std::optional<ProductVersion>& version)
{
    auto* buildLine = FindControl<QLabel>(this, DlgAboutBoxControl::BuildLine);
    // With no version or no build line the text stays "Rev 1".
    if (!version || buildLine == nullptr) {
        return;
    }
    // The lower 16 bits of the low word are the build number, as packed above: 131417 & 0xFFFF =
    // 345.
    buildLine->setText(QStringLiteral("Rev 1 Build %1").arg(version->leastSignificant & 0xFFFF));
}

void CDlgAboutBox::InitDevice()
{
    auto* layout = new QVBoxLayout(this);
    AddProgramLines(
        layout,
        MakePicture(DlgAboutBoxControl::DeviceProgramIcon, ProgramPicturePixmap(kProgramIconSize)),
        CurrentAppFonts().header);
    layout->addStretch();
    // Cannot fail: the bar's parent is this window.
    (void)m_commandBar.CreateBar(this, true);
    CoverOwnerWindow(*this);
    // The command bar covers the bottom of the dialog.
    const int margin = ScaleX(7);
    // The extra bottom margin keeps the stretched column clear of the bar.
    layout->setContentsMargins(margin, margin, margin, margin + m_commandBar.sizeHint().height());
}

void CDlgAboutBox::InitDesktop()
{
    auto* layout = new QVBoxLayout(this);
    AddProgramLines(
        layout,
        MakePicture(DlgAboutBoxControl::DesktopProgramIcon, AboutBanner(kBannerSize, *this)),
        CurrentAppFonts().bold);
    // Desktop only; the links appear in table order, left-aligned.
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
