#pragma once

#include "WizardState.h"

// The wizard library's application object: the state the entry points and the pages share.
// The library stays mapped once loaded, so each call of an export makes its own: every run
// starts as if the library had just been loaded.
class CPalvaneApp
{
public:
    // Whether the wallet is not yet one of the synchronized wallet files.
    [[nodiscard]] bool IsRecommended(const QString& walletPath) const;

    // Runs the wizard on the wallet whose path the buffer of kPathBufferSize units holds,
    // zero-terminated. A changed path is written back into the buffer, which is never written
    // past; the result says what the caller does next.
    [[nodiscard]] WizardResult Launch(char16_t* walletPathBuffer);

    const WizardState& State() const { return m_state; }

    // Bold "Tahoma" over the application's font.
    static QFont CreateTitleFont();

private:
    WizardState m_state;
};
