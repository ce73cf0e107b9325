#pragma once

#include "walletui/CustomCommandBar.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QLineEdit;

// The password generator: random passwords from chosen character classes, shown in a modal
// tool dialog and copied to the system clipboard. It works without an open wallet and
// stores nothing.

// The choices of one Generate.
struct PasswordOptions
{
    bool upper = false;     // A to Z
    bool lower = false;     // a to z
    bool digits = false;    // 0 to 9
    bool underline = false; // "_"
    bool minus = false;     // "-"
    bool space = false;     // the blank
    bool special = false;   // the 15 characters ! " # $ % & ' ( ) * + , - . /
    bool higher = false;    // the printable characters from code 127 to 254 (no soft hyphen)
    bool brackets = false;  // ( ) { } [ ]
    // Only the characters of theseCharacters, whatever else is chosen.
    bool onlyThese = false;
    QString theseCharacters;
    // In characters; the dialog allows kMinPasswordLength to kMaxPasswordLength.
    int length = 8;
};

inline constexpr int kMinPasswordLength = 4;
inline constexpr int kMaxPasswordLength = 32;

// Uniformly distributed 32-bit words.
class RandomWordSource
{
public:
    virtual ~RandomWordSource() = default;
    virtual std::uint32_t NextWord() = 0;
};

// The system's cryptographically secure generator.
RandomWordSource& SystemRandomWords();

// A number from 0 to bound - 1 (bound > 0), every one equally likely: words from the part of
// the range that bound does not divide evenly are drawn again.
std::uint32_t RandomBelow(RandomWordSource& random, std::uint32_t bound);

// A password of options.length characters. For each position, the classes in the order
// lower, upper, digits, special, extra (brackets, minus, blank, underline), higher, custom
// each win with an even chance, the first to win supplying a character; when none wins the
// last chosen class in the order lower, upper, digits, special, higher, extra, custom does.
// Early classes thus take the larger share. Characters of the user's own text are whole code
// points. Empty when no class is chosen.
QString GeneratePassword(const PasswordOptions& options, RandomWordSource& random);
QString GeneratePassword(const PasswordOptions& options);

// The generator dialog, "Password Generator". Pocket PC: the title bar's OK (IDOK) ends it,
// its menu bar (menu 553) has Generate (213) and Copy (214). Desktop: Generate (IDOK, the
// default button), Copy To Clipboard and Close (IDCANCEL).
class CDlgPasswordGenerator : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMenuGenerator = 553;
    static constexpr int kCommandGenerate = 213;
    static constexpr int kCommandCopy = 214;

    explicit CDlgPasswordGenerator(QWidget* parent = nullptr);

    // Checks the length and the user's characters, telling the user what is wrong, then puts
    // a new password into the result edit.
    void OnGenerate();
    // Copies the whole text of the result edit to the system clipboard.
    void OnCopy();

private:
    // The Pocket PC layout: a title bar with OK, the controls in a scroll area, the menu bar.
    void BuildDevice();
    // The desktop layout: the controls with their access keys, then the three buttons.
    void BuildDesktop();
    // The check boxes, the user's characters, the length and the result, one under another.
    QWidget* BuildControls(bool device);
    // The options of the check boxes; the user's characters only when "only these" is checked.
    PasswordOptions ReadOptions() const;
    // The length when it is a number within the allowed range; otherwise none, after telling
    // the user (and pulling a number outside the range into it).
    std::optional<int> ReadLength();
    void ShowMessage(const QString& text, bool exclamation);

    CCustomCommandBar m_commandBar;
    std::vector<std::pair<QCheckBox*, bool PasswordOptions::*>> m_classBoxes;
    QLineEdit* m_length = nullptr;
    QLineEdit* m_theseCharacters = nullptr;
    QLineEdit* m_result = nullptr;
    QCheckBox* m_onlyThese = nullptr;
};

// The dialog's control identifiers; tests and layout code name controls by them.
namespace DlgPasswordGeneratorControl {
// The check boxes of the character classes.
inline constexpr int DeviceUpper = 1065;
inline constexpr int DeviceLower = 1066;
inline constexpr int DeviceDigits = 1067;
inline constexpr int DeviceUnderline = 1068;
inline constexpr int DeviceMinus = 1069;
inline constexpr int DeviceSpace = 1070;
inline constexpr int DeviceSpecial = 1071;
inline constexpr int DeviceHigher = 1072;
inline constexpr int DeviceBrackets = 1073;
inline constexpr int DesktopUpper = 1102;
inline constexpr int DesktopLower = 1103;
inline constexpr int DesktopDigits = 1104;
inline constexpr int DesktopUnderline = 1105;
inline constexpr int DesktopMinus = 1106;
inline constexpr int DesktopSpace = 1107;
inline constexpr int DesktopSpecial = 1108;
inline constexpr int DesktopHigher = 1109;
inline constexpr int DesktopBrackets = 1110;
inline constexpr int DesktopPronounceable = 1111; // hidden; it offers nothing
// The user's own characters, the length with its arrows and the result.
inline constexpr int DeviceOnlyThese = 1063;
inline constexpr int DeviceTheseCharacters = 1064;
inline constexpr int DeviceLength = 1075;
inline constexpr int DeviceLengthArrows = 1076;
inline constexpr int DeviceResult = 1062;
inline constexpr int DesktopOnlyThese = 1100;
inline constexpr int DesktopTheseCharacters = 1101;
inline constexpr int DesktopLength = 1112;
inline constexpr int DesktopLengthArrows = 1113;
inline constexpr int DesktopResult = 1099;
inline constexpr int DesktopCopyToClipboard = 181;
} // namespace DlgPasswordGeneratorControl

// Runs the generator dialog modally over parent: on the desktop centred on parent's window,
// on the Pocket PC covering it. Returns true, as the shells expect.
bool ShowPasswordGenerator(QWidget* parent);

// Centres dialog on window, kept on window's screen: never left of or above it, and moved
// back where it would pass its right or bottom edge.
void CenterDialogOnWindow(QWidget& dialog, const QWidget& window);
