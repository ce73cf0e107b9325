#pragma once

#include "walletui/CustomCommandBar.h"

#include <QDialog>
#include <cstdint>
#include <optional>

// The program's product version as its version information holds it: major and minor in
// the most significant double word, patch and build number in the least significant one.
struct ProductVersion
{
    std::uint32_t mostSignificant = 0;
    std::uint32_t leastSignificant = 0;
};

// The version this program was built with (the project's version and build number).
ProductVersion ProgramProductVersion();

// The About dialog of both editions: the program's icon, its name line (bold) and its build
// line. The Pocket PC closes it from its Done and Cancel bar; the desktop adds
// web links whose addresses the shell gives, and an OK button.
class CDlgAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgAboutBox(QWidget* parent = nullptr);

    // Writes "Rev 1 Build n" into the build line, n being the low 16 bits of the least
    // significant double word; without a version the build line keeps its text.
    void ShowBuildNumber(const std::optional<ProductVersion>& version);

private:
    void InitDevice();
    void InitDesktop();

    CCustomCommandBar m_commandBar;
};

// The dialog's control identifiers; tests and layout code name controls by them.
namespace DlgAboutBoxControl {
inline constexpr int DeviceProgramIcon = 201;
inline constexpr int DesktopProgramIcon = 176;
inline constexpr int NameLine = 1014;
inline constexpr int BuildLine = 1015;
} // namespace DlgAboutBoxControl
