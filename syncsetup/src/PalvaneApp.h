#pragma once

#include "WizardState.h"

// The wizard library's application object: the state the entry points and the pages share,
// which lives as long as the library is loaded.
class CPalvaneApp
{
public:
    static CPalvaneApp& Instance();

    // Whether the wallet is not yet one of the synchronized wallet files.
    bool IsRecommended(const QString& walletPath) const;

    // Runs the wizard on the wallet whose path the buffer of kPathBufferSize units holds,
    // zero-terminated. A changed path is written back into the buffer, which is never written
    // past; the result says what the caller does next.
    WizardResult Launch(char16_t* walletPathBuffer);

    const WizardState& State() const { return m_state; }

    // Bold "Tahoma" over the application's font.
    static QFont CreateTitleFont();

private:
    WizardState m_state;
};
