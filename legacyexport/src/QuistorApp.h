#pragma once

#include "Encryption.h"
#include "QuistorSettings.h"

#include <cstdint>
#include <string>
#include <string_view>

// The library's application object: the one cipher of the process and the cipher mode of the
// wallet being loaded. Not safe to share between threads.
class CQuistorApp
{
public:
    // Reads the settings from the configuration and installs them; false when the
    // configuration exists but cannot be read or is malformed.
    bool InitInstance();
    void ApplySettings(const quistor::QuistorSettings& settings);

    std::int32_t GetGuardNumber() const { return m_guardNumber; }

    // The loader sets the mode from each wallet's header and resets it to 1.
    void SetCipherMode(std::int32_t mode) { m_cipherMode = mode; }
    std::int32_t GetCipherMode() const { return m_cipherMode; }

    // Runs a text through the cipher under the current mode.
    std::u16string CryptText(std::u16string_view text, bool encrypt);

private:
    std::int32_t m_cipherMode = CEncryption::Xtea;
    CEncryption m_encryption;
    std::int32_t m_guardNumber = 0;
};
