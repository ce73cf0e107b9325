#pragma once

#include <QFont>
#include <QString>
#include <cstdint>

// Room of the caller's path buffer, its terminating zero included.
inline constexpr int kPathBufferSize = 260;

// What the wizard tells its caller to do next.
enum WizardResult : std::int32_t
{
    WizardWalletUnchanged = 0,
    WizardWalletMoved = 1,  // moved into a synchronized folder; the new path is returned
    WizardWalletChosen = 2, // another synchronized wallet was chosen; its path is returned
};

// The state the pages of one run share.
struct WizardState
{
    QString walletPath;
    // The synchronized folder of the partnership chosen on the device page.
    QString partnershipFolder;
    WizardResult result = WizardWalletUnchanged;
    // Bold "Tahoma" over the application's font, for the pages' titles.
    QFont titleFont;
};

// Whether a path fits the caller's buffer with its terminating zero.
inline bool FitsPathBuffer(const QString& path)
{
    return path.size() < kPathBufferSize;
}
