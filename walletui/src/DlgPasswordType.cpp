/*
 * Asks the user to choose between an alphanumeric and a numeric password and reports the choice as
 * a CDataLayer password type. The constructor builds either the device or the desktop layout, and
 * each layout creates the two radio buttons. The constructor then joins both buttons in one
 * exclusive button group. Each programmatic show presets the buttons from m_type, and accept
 * writes the checked button back into m_type, so a caller sets m_type before exec and reads it
 * afterwards.
 */
#include "walletui/DlgPasswordType.h"

#include "DeviceDialogPlacement.h"
#include "DialogSupport.h"
#include "walletui/AppFonts.h"
#include "walletui/ControlIds.h"
#include "walletui/DeviceLayout.h"
#include "walletui/DialogButtons.h"
#include "walletui/Edition.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Edge length in pixels of the keyboard and calculator pictures on the desktop layout.
constexpr int kPictureSize = 48;

QString AlphanumericExplanation()
{
    return QStringLiteral("More secure and versatile, but harder to enter on mobile devices.");
}

// Both layouts create their choices here, so each radio button gets its control id and the font
// that layout chose.
QRadioButton* MakeChoice(int id, const QString& text, const QFont& font)
{
    auto* choice = new QRadioButton(text);
    SetControlId(choice, id);
    choice->setFont(font);
    return choice;
}

QLabel* MakeText(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

QLabel* MakePicture(const QString& themeIcon)
{
    auto* picture = new QLabel;
    // If the icon theme has no icon of that name, the pixmap is null and the label stays empty.
    picture->setPixmap(QIcon::fromTheme(themeIcon).pixmap(kPictureSize, kPictureSize));
    return picture;
}

} // namespace

CDlgPasswordType::CDlgPasswordType(QWidget* parent)
    : QDialog(parent), m_choices(new QButtonGroup(this))
{
    setWindowTitle(QStringLiteral("Password Type"));
    if (IsDeviceEdition()) {
        BuildDevice();
    } else {
        BuildDesktop();
    }
    // Both builders must have set m_alphanumeric and m_numeric by now, and grouping them makes
    // checking one uncheck the other.
    m_choices->addButton(m_alphanumeric);
    m_choices->addButton(m_numeric);
}

void CDlgPasswordType::accept()
{
    // Any state other than a checked alphanumeric button, including neither button checked, yields
    // the numeric type.
    m_type = m_alphanumeric->isChecked() ? CDataLayer::PasswordAlphanumeric
                                         : CDataLayer::PasswordNumeric;
    QDialog::accept();
}

void CDlgPasswordType::showEvent(QShowEvent* event)
{
    // Spontaneous shows, such as restoring a minimised window, keep the user's current pick
    // instead of resetting it from m_type.
    if (!event->spontaneous()) {
        if (IsDeviceEdition()) {
            CoverOwnerWindow(*this);
        }
        // Any other preset leaves both unchecked.
        m_choices->setExclusive(false);
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while
        // both states are written.
        m_alphanumeric->setChecked(m_type == CDataLayer::PasswordAlphanumeric);
        m_numeric->setChecked(m_type == CDataLayer::PasswordNumeric);
        // With exclusivity back on, later clicks again leave only one button checked.
        m_choices->setExclusive(true);
    }
    QDialog::showEvent(event);
}

void CDlgPasswordType::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (IsDeviceEdition()) {
        // The group box is placed by hand on the device layout, so it is widened to the dialog on
        // every resize.
        StretchGroupToWidth(*this, DlgPasswordTypeControl::DeviceChoices);
    }
}

void CDlgPasswordType::BuildDevice()
{
    const QFont bold = CurrentAppFonts().header;
    // A group box title never wraps: the question is the group's first, wrapping line.
    auto* group = new QGroupBox(this);
    SetControlId(group, DlgPasswordTypeControl::DeviceChoices);
    QLabel* question = MakeText(QStringLiteral("What type of password would you like?"));
    question->setFont(bold);
    m_alphanumeric = MakeChoice(DlgPasswordTypeControl::DeviceAlphanumeric,
                                QStringLiteral("Alphanumeric password"), bold);
    m_numeric =
        MakeChoice(DlgPasswordTypeControl::DeviceNumeric, QStringLiteral("Numeric password"), bold);
    auto* choices = new QVBoxLayout(group);
    choices->addWidget(question);
    choices->addWidget(m_alphanumeric);
    choices->addWidget(MakeText(AlphanumericExplanation()));
    choices->addWidget(m_numeric);
    choices->addWidget(MakeText(QStringLiteral(
        "Less secure, but easier to enter on mobile devices using large ATM-style buttons.")));
    const int gap = DeviceLayoutGap();
    // The group is positioned absolutely, one layout gap in from the top-left corner, rather than
    // through a layout.
    group->move(gap, gap);
    // Cannot fail: the bar's parent is this window.
    (void)m_commandBar.CreateBar(this, true);
}

void CDlgPasswordType::BuildDesktop()
{
    // The desktop layout uses the plain bold font, where the device layout uses the header font.
    const QFont bold = CurrentAppFonts().bold;
    auto* group =
        new QGroupBox(QStringLiteral("What type of password would you like for this wallet?"));
    m_alphanumeric = MakeChoice(DlgPasswordTypeControl::DesktopAlphanumeric,
                                QStringLiteral("&Alphanumeric password"), bold);
    m_numeric = MakeChoice(DlgPasswordTypeControl::DesktopNumeric,
                           QStringLiteral("&Numeric password"), bold);
    auto* choices = new QVBoxLayout(group);
    choices->addWidget(m_alphanumeric);
    choices->addWidget(MakeText(
        AlphanumericExplanation() +
        QStringLiteral(" The password can consist of any available character on your keyboard.")));
    choices->addWidget(MakePicture(QStringLiteral("input-keyboard")));
    choices->addWidget(m_numeric);
    choices->addWidget(MakeText(QStringLiteral(
        "Less secure, but far easier to enter on mobile devices. A special numeric panel with "
        "large ATM-style buttons is used for input. The password can only consist of numbers "
        "0 to 9.")));
    choices->addWidget(MakePicture(QStringLiteral("accessories-calculator")));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(MakeText(QStringLiteral(
        "Note: Regardless of your selection, you can easily change it at a later time.")));
    // Unlike the device layout, which relies on its command bar, the desktop layout gets its own
    // OK and Cancel row.
    AddOkCancelRow(*this, *layout, QStringLiteral("OK"));
}
