// CDataLayer: the wallet password, its verifier and the value key.

#include "MetaDataNames.h"
#include "SqlDatabase.h"
#include "ValueCipher.h"
#include "brennic/DataLayer.h"

#include <algorithm>
#include <openssl/crypto.h>
#include <string>

using brennic::detail::ValueCipher;

namespace {

// Wipes a secret copy when it goes out of scope.
class SecretGuard
{
public:
    explicit SecretGuard(std::string& secret) : m_secret(secret) {}
    ~SecretGuard() { OPENSSL_cleanse(m_secret.data(), m_secret.size()); }
    SecretGuard(const SecretGuard&) = delete;
    SecretGuard& operator=(const SecretGuard&) = delete;

private:
    std::string& m_secret;
};

} // namespace

CDataLayer::KeyState::~KeyState()
{
    OPENSSL_cleanse(m_valueKey, sizeof m_valueKey);
    if (m_verifier) {
        OPENSSL_cleanse(m_verifier->data(), m_verifier->size());
    }
}

int CDataLayer::SetPassword(PasswordType type, const char16_t* password)
{
    if (!m_connected) {
        return 0;
    }
    std::string digest = ValueCipher::hashPassword(password);
    const SecretGuard digestGuard(digest);
    // An empty digest could never be told apart from a damaged verifier.
    if (digest.empty()) {
        return 0;
    }
    std::string encodedVerifier = ValueCipher::encodeBase64(digest);
    const SecretGuard encodedGuard(encodedVerifier);
    // The verifier is the value key: a file others may read would give it away.
    if (!m_database->restrictToOwner()) {
        return 0;
    }

    // Type and verifier change together, or neither does.
    CTransaction transaction(*this);
    if (!transaction.IsActive() ||
        !setMetaData(MetaDataName::PasswordType, std::to_string(int(type))) ||
        !setMetaData(MetaDataName::Password, encodedVerifier) || !completeUpgrade() ||
        !transaction.Commit()) {
        return 0;
    }
    const brennic::detail::ValueKey key = ValueCipher::valueKeyFromDigest(digest);
    std::copy(key.begin(), key.end(), m_valueKey);
    replaceVerifier(ValueCipher::decodeBase64(encodedVerifier));
    compactAfterUpgrade();
    return 1;
}

int CDataLayer::Authenticate(const char16_t* password)
{
    if (!m_connected || !m_verifier) {
        return 0;
    }
    std::string digest = ValueCipher::hashPassword(password);
    const SecretGuard digestGuard(digest);
    const bool matches = !digest.empty() && digest.size() == m_verifier->size() &&
                         CRYPTO_memcmp(digest.data(), m_verifier->data(), digest.size()) == 0;
    if (!matches) {
        return 0;
    }
    // Nothing is written to a wallet before its password was given.
    if (!completeUpgrade()) {
        return 0;
    }
    // A wallet whose indexes disagree with their tables is reported before anything of it
    // is shown; the loads and the first write that follow rely on this check.
    if (!indexesServeLoads()) {
        return 0;
    }
    compactAfterUpgrade();
    const brennic::detail::ValueKey key = ValueCipher::valueKeyFromDigest(digest);
    std::copy(key.begin(), key.end(), m_valueKey);
    return 1;
}

CDataLayer::PasswordType CDataLayer::GetPasswordType() const
{
    std::string type;
    return getMetaData(MetaDataName::PasswordType, type) && type == "1" ? PasswordNumeric
                                                                        : PasswordAlphanumeric;
}

CDataLayer::KeyState CDataLayer::SaveKeyState() const
{
    KeyState state;
    std::copy(std::begin(m_valueKey), std::end(m_valueKey), state.m_valueKey);
    state.m_verifier = m_verifier;
    return state;
}

void CDataLayer::RestoreKeyState(const KeyState& state)
{
    std::copy(std::begin(state.m_valueKey), std::end(state.m_valueKey), m_valueKey);
    replaceVerifier(state.m_verifier);
}

void CDataLayer::replaceVerifier(std::optional<std::string> verifier)
{
    if (m_verifier) {
        OPENSSL_cleanse(m_verifier->data(), m_verifier->size());
    }
    m_verifier = std::move(verifier);
    m_verifierHeldAt.reset();
}

bool CDataLayer::encryptColumn(const char16_t* text, std::string& stored) const
{
    if (text == nullptr || text[0] == u'\0') {
        // What the wallet file has always held for an absent encrypted text.
        stored = "(NULL)";
        return true;
    }
    brennic::detail::ValueKey key;
    std::copy(std::begin(m_valueKey), std::end(m_valueKey), key.begin());
    std::optional<std::string> encrypted = m_cipher->encryptValue(key, text);
    OPENSSL_cleanse(key.data(), key.size());
    if (!encrypted) {
        return false;
    }
    stored = std::move(*encrypted);
    return true;
}

const char16_t* CDataLayer::decryptColumn(std::string_view stored) const
{
    brennic::detail::ValueKey key;
    std::copy(std::begin(m_valueKey), std::end(m_valueKey), key.begin());
    const char16_t* text = m_cipher->decryptText(key, stored);
    OPENSSL_cleanse(key.data(), key.size());
    return text;
}
