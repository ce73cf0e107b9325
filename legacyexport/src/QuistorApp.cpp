/*
 * Loads the cipher settings at start-up and sends every text that the legacy records need
 * enciphered or deciphered through the one shared cipher object.
 */
#include "QuistorApp.h"

bool CQuistorApp::InitInstance()
{
    const auto configPath = quistor::QuistorConfigPath();
    // With no config path the defaults are used, so only an existing but unreadable or malformed
    // file makes start-up fail.
    const auto settings = configPath ? quistor::LoadQuistorSettings(*configPath)
                                     : std::optional(quistor::DefaultQuistorSettings());
    if (!settings) {
        // Nothing is applied on failure, so the cipher keeps whatever settings it had.
        return false;
    }
    ApplySettings(*settings);
    return true;
}

void CQuistorApp::ApplySettings(const quistor::QuistorSettings& settings)
{
    m_encryption.SetKey(settings.cipherKey);
    m_encryption.SetSubstitution(settings.substitution);
    m_guardNumber = settings.guardNumber;
}

std::u16string CQuistorApp::CryptText(std::u16string_view text, bool encrypt)
{
    // The mode is set again on every call, so a SetCipherMode change takes effect from the next
    // text on.
    m_encryption.SetMode(m_cipherMode);
    return m_encryption.Process(text, encrypt);
}
