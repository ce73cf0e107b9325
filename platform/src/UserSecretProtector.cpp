/*
 * Encrypts small secrets under the current user's key with AES-256-GCM, binding each one to a
 * context that the caller gives, and decrypts them again. Protect() asks the stores in order, the
 * Secret Service when enabled and then the key file, and creates and keeps a new key only when
 * none of them loads one. Seal() writes a versioned blob with a fresh random nonce. Open() checks
 * the length and version, then lets GCM verify the tag, version and context before it returns any
 * plaintext.
 */
#include "platform/UserSecretProtector.h"

#include "KeyFileStore.h"
#include "SecretServiceKeyStore.h"

#include <QDir>
#include <algorithm>
#include <array>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <vector>

namespace platform {
namespace {

// Blob layout: version, nonce, cipher text, tag. The version and the context are
// authenticated with the cipher text.
constexpr unsigned char kBlobVersion = 1;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
// Example: a 5-byte secret makes a 34-byte blob, with the version at byte 0, the nonce at bytes 1
// to 12, the cipher text at 13 to 17 and the tag at 18 to 33.
constexpr qsizetype kBlobOverhead = 1 + kNonceSize + kTagSize;

struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

const unsigned char* Bytes(QByteArrayView view)
{
    return reinterpret_cast<const unsigned char*>(view.data());
}

unsigned char* Bytes(QByteArray& bytes)
{
    return reinterpret_cast<unsigned char*>(bytes.data());
}

// A cipher context set up for key and nonce, with the version and context authenticated.
CipherContext StartCipher(bool encrypt, const UserKey& key, const unsigned char* nonce,
                          QByteArrayView context)
{
    CipherContext cipher(EVP_CIPHER_CTX_new());
    int ignored = 0;
    // The IV length has to be set before the key and nonce are given, which is why there are two
    // init calls. The version byte and the context go in with a null output buffer, so they are
    // authenticated but not encrypted. The first failing step ends the chain and gives null.
    const bool ready =
        cipher != nullptr &&
        EVP_CipherInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt) ==
            1 &&
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
        EVP_CipherInit_ex(cipher.get(), nullptr, nullptr, key.bytes().data(), nonce, encrypt) ==
            1 &&
        EVP_CipherUpdate(cipher.get(), nullptr, &ignored, &kBlobVersion, 1) == 1 &&
        EVP_CipherUpdate(cipher.get(), nullptr, &ignored, Bytes(context),
                         static_cast<int>(context.size())) == 1;
    return ready ? std::move(cipher) : nullptr;
}

std::optional<QByteArray> Seal(const UserKey& key, QByteArrayView secret, QByteArrayView context)
{
    QByteArray blob(kBlobOverhead + secret.size(), Qt::Uninitialized);
    unsigned char* out = Bytes(blob);
    out[0] = kBlobVersion;
    unsigned char* nonce = out + 1;
    unsigned char* cipherText = nonce + kNonceSize;
    unsigned char* tag = cipherText + secret.size();
    // Each blob gets a fresh random nonce; when randomness fails, no blob is made.
    if (RAND_bytes(nonce, kNonceSize) != 1) {
        return std::nullopt;
    }
    const CipherContext cipher = StartCipher(true, key, nonce, context);
    int written = 0;
    int finalWritten = 0;
    // GCM is a stream mode, so the cipher text is as long as the secret. The tag can be read only
    // after the final call.
    const bool sealed =
        cipher != nullptr &&
        EVP_EncryptUpdate(cipher.get(), cipherText, &written, Bytes(secret),
                          static_cast<int>(secret.size())) == 1 &&
        EVP_EncryptFinal_ex(cipher.get(), cipherText + written, &finalWritten) == 1 &&
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
    if (!sealed) {
        return std::nullopt;
    }
    return blob;
}

std::optional<QByteArray> Open(const UserKey& key, QByteArrayView blob, QByteArrayView context)
{
    // A blob shorter than 29 bytes cannot hold the version, nonce and tag, while a 29-byte blob
    // holds an empty secret. Any other version byte is refused before decryption starts.
    if (blob.size() < kBlobOverhead || static_cast<unsigned char>(blob[0]) != kBlobVersion) {
        return std::nullopt;
    }
    const unsigned char* nonce = Bytes(blob) + 1;
    const unsigned char* cipherText = nonce + kNonceSize;
    const qsizetype cipherSize = blob.size() - kBlobOverhead;
    // The tag is copied into a writable array because the set-tag control takes a non-const
    // pointer.
    std::array<unsigned char, kTagSize> tag{};
    std::copy_n(cipherText + cipherSize, kTagSize, tag.begin());

    QByteArray secret(cipherSize, Qt::Uninitialized);
    const CipherContext cipher = StartCipher(false, key, nonce, context);
    int written = 0;
    int finalWritten = 0;
    // The tag must be set before the final call, since that call is where GCM compares it. A wrong
    // key, context or version, or any changed byte, fails at that point.
    const bool opened =
        cipher != nullptr &&
        EVP_DecryptUpdate(cipher.get(), Bytes(secret), &written, cipherText,
                          static_cast<int>(cipherSize)) == 1 &&
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
        EVP_DecryptFinal_ex(cipher.get(), Bytes(secret) + written, &finalWritten) == 1;
    if (!opened) {
        // Decryption has already written unverified plaintext into secret, so it is wiped before
        // it is dropped.
        OPENSSL_cleanse(secret.data(), secret.size());
        return std::nullopt;
    }
    return secret;
}

// The stores in the order they are tried.
std::vector<std::unique_ptr<UserKeyStore>> KeyStores(const UserKeyLocations& locations,
                                                     const QString& keyFilePath)
{
    std::vector<std::unique_ptr<UserKeyStore>> stores;
    if (locations.secretService) {
        stores.push_back(std::make_unique<SecretServiceKeyStore>());
    }
    stores.push_back(std::make_unique<KeyFileStore>(keyFilePath));
    return stores;
}

} // namespace

UserSecretProtector::UserSecretProtector(UserKeyLocations locations)
    : m_locations(std::move(locations))
{
}

UserSecretProtector& UserSecretProtector::defaultInstance()
{
    static UserSecretProtector protector;
    return protector;
}

QString UserSecretProtector::DefaultKeyFilePath()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // XDG_DATA_HOME counts only when it is an absolute path; when it is unset, empty or relative,
    // ~/.local/share under the home directory is used.
    if (!QDir::isAbsolutePath(dataHome)) {
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return dataHome + QStringLiteral("/delcora/user-key/user.key");
}

QString UserSecretProtector::keyFilePath() const
{
    return m_locations.keyFilePath.isEmpty() ? DefaultKeyFilePath() : m_locations.keyFilePath;
}

std::optional<QByteArray> UserSecretProtector::Protect(QByteArrayView secret,
                                                       QByteArrayView context) const
{
    const auto stores = KeyStores(m_locations, keyFilePath());
    for (const auto& store : stores) {
        // The first store that yields a key decides. A store that loads nothing falls through to
        // the next one.
        if (const std::optional<UserKey> key = store->Load()) {
            return Seal(*key, secret, context);
        }
    }
    const std::optional<UserKey> created = UserKey::Generate();
    if (!created) {
        return std::nullopt;
    }
    for (const auto& store : stores) {
        // The blob is sealed with the key the store reports holding, which may be one stored there
        // first rather than the one just generated. If no store keeps a key, nothing is sealed.
        if (const std::optional<UserKey> kept = store->Keep(*created)) {
            return Seal(*kept, secret, context);
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> UserSecretProtector::Unprotect(QByteArrayView blob,
                                                         QByteArrayView context) const
{
    // A key may sit in either store (the Secret Service was not always reachable): try each.
    for (const auto& store : KeyStores(m_locations, keyFilePath())) {
        if (const std::optional<UserKey> key = store->Load()) {
            if (std::optional<QByteArray> secret = Open(*key, blob, context)) {
                return secret;
            }
        }
    }
    return std::nullopt;
}

} // namespace platform
