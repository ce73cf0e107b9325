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
// default button), Copy To Clipboard (181) and Close (IDCANCEL).
class CDlgPasswordGenerator : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMenuGenerator = 553;
    static constexpr int kCommandGenerate = 213;
    static constexpr int kCommandCopy = 214;
    static constexpr int kButtonCopy = 181;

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

// Runs the generator dialog modally over parent: on the desktop centred on parent's window,
// on the Pocket PC covering it. Returns true, as the shells expect.
bool ShowPasswordGenerator(QWidget* parent);

// Centres dialog on window, kept on window's screen: never left of or above it, and moved
// back where it would pass its right or bottom edge.
void CenterDialogOnWindow(QWidget& dialog, const QWidget& window);
