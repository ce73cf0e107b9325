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

// The About dialog of both editions: the program's icon, its name line (1014, bold) and its
// build line (1015). The Pocket PC closes it from its Done and Cancel bar; the desktop adds
// web links whose addresses the shell gives, and an OK button.
class CDlgAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgAboutBox(QWidget* parent = nullptr);

    // Writes "Rev 1 Build n" into 1015, n being the low 16 bits of the least significant
    // double word; without a version 1015 keeps its text.
    void ShowBuildNumber(const std::optional<ProductVersion>& version);

private:
    void InitDevice();
    void InitDesktop();

    CCustomCommandBar m_commandBar;
};
