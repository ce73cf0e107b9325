/*
 * Builds the password generator dialog in one of two editions and turns its controls into a call
 * to GeneratePassword. BuildControls creates the shared controls from kClassBoxes and the edition
 * tables. It fills m_classBoxes and the member widgets that ReadOptions and ReadLength read later,
 * so it must run before either handler. The device edition puts them in a scroll area under a
 * title bar and drives Generate and Copy from a command bar menu. The desktop edition puts buttons
 * below them.
 */
#include "DeviceDialogPlacement.h"
#include "platform/UiPrompts.h"
#include "walletui/AppFonts.h"
#include "walletui/ControlIds.h"
#include "walletui/Edition.h"
#include "walletui/PasswordGenerator.h"
#include "walletui/WalletText.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr char16_t kCaption[] = u"Password Generator";
// ReadLength fills %1 and %2 with kMinPasswordLength and kMaxPasswordLength, and shows this same
// text whether the length is unreadable or out of range.
constexpr char16_t kLengthOutOfRange[] = u"Password length must be between %1-%2.";
constexpr char16_t kEnterCharacters[] = u"Please enter the characters.";
constexpr int kInitialLength = 8;

// A class check box: its identifier and text in each edition, and the option it sets.
struct ClassBox
{
    int deviceId;
    int desktopId;
    const char16_t* deviceText;
    const char16_t* desktopText;
    // A pointer to a PasswordOptions member; ReadOptions stores the box's checked state through
    // it.
    bool PasswordOptions::*option;
};

// Boxes are laid out, and pushed onto m_classBoxes, in this order. Desktop texts mark a mnemonic
// with one '&', and '&&' shows a literal ampersand.
constexpr ClassBox kClassBoxes[] = {
    {DlgPasswordGeneratorControl::DeviceUpper, DlgPasswordGeneratorControl::DesktopUpper,
     u"Upper alphabetic characters (A, B, C,...)", u"&Upper alphabetic characters (A, B, C,...)",
     &PasswordOptions::upper},
    {DlgPasswordGeneratorControl::DeviceLower, DlgPasswordGeneratorControl::DesktopLower,
     u"Lower alphabetic character (a, b, c,...)", u"&Lower alphabetic character (a, b, c,...)",
     &PasswordOptions::lower},
    {DlgPasswordGeneratorControl::DeviceDigits, DlgPasswordGeneratorControl::DesktopDigits,
     u"Numerical characters (1, 2, 3,...)", u"Nu&merical characters (1, 2, 3,...)",
     &PasswordOptions::digits},
    {DlgPasswordGeneratorControl::DeviceUnderline, DlgPasswordGeneratorControl::DesktopUnderline,
     u"Underline character ('_')", u"Un&derline character ('_')", &PasswordOptions::underline},
    {DlgPasswordGeneratorControl::DeviceMinus, DlgPasswordGeneratorControl::DesktopMinus,
     u"Minus ('-')", u"M&inus ('-')", &PasswordOptions::minus},
    {DlgPasswordGeneratorControl::DeviceSpace, DlgPasswordGeneratorControl::DesktopSpace,
     u"Blank space", u"Blan&k space", &PasswordOptions::space},
    {DlgPasswordGeneratorControl::DeviceSpecial, DlgPasswordGeneratorControl::DesktopSpecial,
     u"Special characters (!, $, %, &&,...)", u"&Special characters (!, $, %, &&,...)",
     &PasswordOptions::special},
    {DlgPasswordGeneratorControl::DeviceHigher, DlgPasswordGeneratorControl::DesktopHigher,
     u"Higher ANSI characters (Å, Ë, m, ½,...)", u"&Higher ANSI characters (Å, Ë, m, ½,...)",
     &PasswordOptions::higher},
    {DlgPasswordGeneratorControl::DeviceBrackets, DlgPasswordGeneratorControl::DesktopBrackets,
     u"Special brackets ('{', '}', '(', ')',...)", u"Special &brackets ('{', '}', '(', ')',...)",
     &PasswordOptions::brackets},
};

// The other controls of each edition's dialog.
struct EditionControls
{
    int onlyThese;
    const char16_t* onlyTheseText;
    int theseCharacters;
    int length;
    int lengthSpin;
    const char16_t* lengthLabel;
    int result;
    const char16_t* resultLabel;
};

// Both tables are initialised by position, so their values must follow the field order of
// EditionControls.
constexpr EditionControls kDeviceControls{
    DlgPasswordGeneratorControl::DeviceOnlyThese,       u"Only these characters:",
    DlgPasswordGeneratorControl::DeviceTheseCharacters, DlgPasswordGeneratorControl::DeviceLength,
    DlgPasswordGeneratorControl::DeviceLengthArrows,    u"Password length:",
    DlgPasswordGeneratorControl::DeviceResult,          u"Password:"};
constexpr EditionControls kDesktopControls{
    DlgPasswordGeneratorControl::DesktopOnlyThese,       u"&Only these characters:",
    DlgPasswordGeneratorControl::DesktopTheseCharacters, DlgPasswordGeneratorControl::DesktopLength,
    DlgPasswordGeneratorControl::DesktopLengthArrows,    u"Password le&ngth:",
    DlgPasswordGeneratorControl::DesktopResult,          u"&Password:"};

// The up and down arrows beside the length edit: each click steps the number in the edit,
// kept within the range.
class UpDownControl : public QWidget
{
public:
    // Holds a reference to the buddy edit, which must outlive this control; m_position starts at
    // the minimum.
    UpDownControl(QLineEdit& buddy, int minimum, int maximum)
        : m_buddy(buddy), m_minimum(minimum), m_maximum(maximum), m_position(minimum)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (const Qt::ArrowType arrow : {Qt::UpArrow, Qt::DownArrow}) {
            auto* button = new QToolButton;
            button->setArrowType(arrow);
            // While an arrow is held, each repeated clicked signal steps the number once.
            button->setAutoRepeat(true);
            layout->addWidget(button);
            connect(button, &QToolButton::clicked, this,
                    [this, arrow] { Step(arrow == Qt::UpArrow ? 1 : -1); });
        }
    }

private:
    // When the edit parses as a number, that number, clamped to the range, is the starting point;
    // otherwise stepping continues from the last written value. Example: with 7 in the edit and a
    // range that covers 8, the up arrow writes 8.
    void Step(int delta)
    {
        bool isNumber = false;
        const int typed = m_buddy.text().trimmed().toInt(&isNumber);
        if (isNumber) {
            m_position = std::clamp(typed, m_minimum, m_maximum);
        }
        m_position = std::clamp(m_position + delta, m_minimum, m_maximum);
        m_buddy.setText(QString::number(m_position));
    }

    QLineEdit& m_buddy;
    int m_minimum;
    int m_maximum;
    int m_position;
};

QLabel* MakeBuddyLabel(const char16_t* text, QWidget* buddy)
{
    auto* label = new QLabel(FromText(text));
    label->setBuddy(buddy);
    return label;
}

QPushButton* MakeButton(int id, const char16_t* text)
{
    auto* button = new QPushButton(FromText(text));
    SetControlId(button, id);
    // Not auto-default, so a button that gets focus does not become the one Enter presses.
    button->setAutoDefault(false);
    return button;
}

} // namespace

CDlgPasswordGenerator::CDlgPasswordGenerator(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(FromText(kCaption));
    if (IsDeviceEdition()) {
        BuildDevice();
    } else {
        BuildDesktop();
    }
}

QWidget* CDlgPasswordGenerator::BuildControls(bool device)
{
    const EditionControls& ids = device ? kDeviceControls : kDesktopControls;
    auto* controls = new QWidget;
    auto* layout = new QVBoxLayout(controls);
    layout->setContentsMargins(0, 0, 0, 0);
    // Each call appends to m_classBoxes, which ReadOptions walks to fill the class options.
    for (const ClassBox& box : kClassBoxes) {
        auto* check = new QCheckBox(FromText(device ? box.deviceText : box.desktopText));
        SetControlId(check, device ? box.deviceId : box.desktopId);
        layout->addWidget(check);
        m_classBoxes.emplace_back(check, box.option);
    }
    if (!device) {
        // The box is part of the dialog but offers nothing.
        auto* pronounceable = new QCheckBox(QStringLiteral("Pronounceable"));
        SetControlId(pronounceable, DlgPasswordGeneratorControl::DesktopPronounceable);
        pronounceable->setEnabled(false);
        pronounceable->setVisible(false);
        layout->addWidget(pronounceable);
    }

    m_onlyThese = new QCheckBox(FromText(ids.onlyTheseText));
    SetControlId(m_onlyThese, ids.onlyThese);
    m_theseCharacters = new QLineEdit;
    SetControlId(m_theseCharacters, ids.theseCharacters);
    // The edit starts disabled to match the unchecked box, and the clicked signal then keeps its
    // enabled state equal to the box's checked state.
    m_theseCharacters->setEnabled(false);
    connect(m_onlyThese, &QCheckBox::clicked, m_theseCharacters, &QLineEdit::setEnabled);
    layout->addWidget(m_onlyThese);
    layout->addWidget(m_theseCharacters);

    m_length = new QLineEdit(QString::number(kInitialLength));
    SetControlId(m_length, ids.length);
    // Only the device edition limits typing to digits, and its pattern still allows an empty edit.
    // ReadLength therefore still rejects text that is not a number.
    if (device) {
        m_length->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    }
    // The arrows clamp to the same bounds that ReadLength checks.
    auto* spin = new UpDownControl(*m_length, kMinPasswordLength, kMaxPasswordLength);
    SetControlId(spin, ids.lengthSpin);
    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(MakeBuddyLabel(ids.lengthLabel, m_length));
    lengthRow->addWidget(m_length);
    lengthRow->addWidget(spin);
    layout->addLayout(lengthRow);

    // The result stays editable, and OnCopy copies whatever text it holds at that moment.
    m_result = new QLineEdit;
    SetControlId(m_result, ids.result);
    layout->addWidget(MakeBuddyLabel(ids.resultLabel, m_result));
    layout->addWidget(m_result);
    layout->addStretch();
    return controls;
}

void CDlgPasswordGenerator::BuildDevice()
{
    auto* layout = new QVBoxLayout(this);

    // The title bar of a full-screen device dialog, with its OK button.
    auto* title = new QLabel(windowTitle());
    title->setFont(CurrentAppFonts().header);
    auto* ok = new QPushButton(QStringLiteral("ok"));
    SetControlId(ok, IDOK);
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* titleBar = new QHBoxLayout;
    titleBar->addWidget(title, 1);
    titleBar->addWidget(ok);
    layout->addLayout(titleBar);

    // A borderless scroll area holds the shared controls. widgetResizable makes the inner widget
    // follow the area's width, and stretch 1 gives it the height left under the title bar.
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(BuildControls(true));
    layout->addWidget(scroll, 1);

    const MenuResource menu{kMenuGenerator,
                            {MenuItem{kCommandGenerate, QStringLiteral("Generate"), {}},
                             MenuItem{kCommandCopy, QStringLiteral("Copy"), {}}}};
    // Cannot fail: the bar's parent is this window.
    (void)m_commandBar.CreateBar(this, false, &menu);
    // Commands arrive as ids; ids other than the two in the menu above are ignored.
    connect(&m_commandBar, &CCustomCommandBar::commandTriggered, this, [this](int command) {
        if (command == kCommandGenerate) {
            OnGenerate();
        } else if (command == kCommandCopy) {
            OnCopy();
        }
    });
    // The menu bar covers the bottom of the dialog.
    QMargins margins = layout->contentsMargins();
    // Adding the bar's height to the bottom margin keeps the last controls above the bar.
    margins.setBottom(margins.bottom() + m_commandBar.sizeHint().height());
    layout->setContentsMargins(margins);
    CoverOwnerWindow(*this);
}

void CDlgPasswordGenerator::BuildDesktop()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildControls(false));

    // Generate carries the IDOK id and is the default button, so Enter generates a password
    // instead of closing the dialog.
    auto* generate = MakeButton(IDOK, u"&Generate");
    generate->setDefault(true);
    connect(generate, &QPushButton::clicked, this, &CDlgPasswordGenerator::OnGenerate);
    auto* copy =
        MakeButton(DlgPasswordGeneratorControl::DesktopCopyToClipboard, u"&Copy To Clipboard");
    connect(copy, &QPushButton::clicked, this, &CDlgPasswordGenerator::OnCopy);
    auto* close = MakeButton(IDCANCEL, u"Close");
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(generate);
    buttons->addWidget(copy);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

PasswordOptions CDlgPasswordGenerator::ReadOptions() const
{
    // Starts from a default PasswordOptions, so the length keeps its default here. theseCharacters
    // also keeps its default while the box is unchecked. OnGenerate sets the length afterwards.
    PasswordOptions options;
    for (const auto& [check, option] : m_classBoxes) {
        options.*option = check->isChecked();
    }
    options.onlyThese = m_onlyThese->isChecked();
    if (options.onlyThese) {
        options.theseCharacters = m_theseCharacters->text();
    }
    return options;
}

std::optional<int> CDlgPasswordGenerator::ReadLength()
{
    // toUInt fails on empty text, so an empty edit takes the first branch, whose message has no
    // icon.
    bool isNumber = false;
    const uint typed = m_length->text().trimmed().toUInt(&isNumber);
    if (!isNumber) {
        ShowMessage(FromText(kLengthOutOfRange).arg(kMinPasswordLength).arg(kMaxPasswordLength),
                    false);
        return std::nullopt;
    }
    // An out-of-range length shows a warning and replaces the edit's text with the nearer bound.
    // It still returns nothing, so the user must press Generate again.
    if (typed < kMinPasswordLength || typed > kMaxPasswordLength) {
        ShowMessage(FromText(kLengthOutOfRange).arg(kMinPasswordLength).arg(kMaxPasswordLength),
                    true);
        m_length->setText(
            QString::number(typed < kMinPasswordLength ? kMinPasswordLength : kMaxPasswordLength));
        return std::nullopt;
    }
    return static_cast<int>(typed);
}

void CDlgPasswordGenerator::OnGenerate()
{
    // The length is checked first, so a bad length with an empty character list shows only the
    // length message.
    const std::optional<int> length = ReadLength();
    if (!length) {
        return;
    }
    PasswordOptions options = ReadOptions();
    options.length = *length;
    // An empty list is refused here with a warning and focus on the edit. With every class box
    // unchecked instead, GeneratePassword gets no class and returns an empty string.
    if (options.onlyThese && options.theseCharacters.isEmpty()) {
        ShowMessage(FromText(kEnterCharacters), true);
        m_theseCharacters->setFocus();
        return;
    }
    m_result->clear();
    m_result->setText(GeneratePassword(options));
}

void CDlgPasswordGenerator::OnCopy()
{
    QGuiApplication::clipboard()->setText(m_result->text());
}

// exclamation picks the warning icon; false shows the message with no icon.
void CDlgPasswordGenerator::ShowMessage(const QString& text, bool exclamation)
{
    platform::UiPrompts::current().message(platform::MessagePrompt{
        .text = text,
        .caption = FromText(kCaption),
        .icon = exclamation ? platform::PromptIcon::Warning : platform::PromptIcon::None,
        .buttons = platform::PromptButtons::Ok,
        .owner = this});
}

// Runs the dialog modally and returns true however it is closed.
bool ShowPasswordGenerator(QWidget* parent)
{
    CDlgPasswordGenerator dialog(parent);
    if (parent != nullptr && !IsDeviceEdition()) {
        // Sizing the dialog first gives CenterDialogOnWindow its final size to centre.
        dialog.adjustSize();
        // The native window knows its frame, which belongs to the size being centred.
        dialog.winId();
        CenterDialogOnWindow(dialog, *parent->window());
    }
    dialog.exec();
    return true;
}

// Centres the dialog's frame over the window's frame, then keeps it on the window's screen.
// Example: a window frame at (100, 100) sized 800 by 600 and a 400 by 300 dialog give (300, 250).
// The right and bottom limits come last, so they win when the dialog is larger than the screen.
void CenterDialogOnWindow(QWidget& dialog, const QWidget& window)
{
    const QRect other = window.frameGeometry();
    const QSize size = dialog.frameGeometry().size();
    const QScreen* screen = window.screen();
    // Without a screen, bounds is a null rectangle: the left and top limits become 0 and the right
    // and bottom limits are skipped.
    const QRect bounds = screen != nullptr ? screen->geometry() : QRect();
    int x = std::max(bounds.left(), other.left() + (other.width() - size.width()) / 2);
    int y = std::max(bounds.top(), other.top() + (other.height() - size.height()) / 2);
    if (!bounds.isNull()) {
        x = std::min(x, bounds.left() + bounds.width() - size.width());
        y = std::min(y, bounds.top() + bounds.height() - size.height());
    }
    dialog.move(x, y);
}
