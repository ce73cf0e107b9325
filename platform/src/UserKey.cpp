/*
 * Makes protection keys, either from the system's random source or from exactly kSize stored
 * bytes, and wipes a key's bytes when it is destroyed.
 */
#include "UserKey.h"

#include <algorithm>
#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace platform {

UserKey::~UserKey()
{
    OPENSSL_cleanse(m_bytes.data(), m_bytes.size());
}

std::optional<UserKey> UserKey::Generate()
{
    UserKey key;
    // RAND_bytes returns 1 only on success; any other result gives no key rather than a partly
    // random one.
    if (RAND_bytes(key.m_bytes.data(), static_cast<int>(key.m_bytes.size())) != 1) {
        return std::nullopt;
    }
    return key;
}

std::optional<UserKey> UserKey::FromBytes(std::span<const unsigned char> bytes)
{
    if (bytes.size() != kSize) {
        return std::nullopt;
    }
    UserKey key;
    std::copy(bytes.begin(), bytes.end(), key.m_bytes.begin());
    return key;
}

} // namespace platform
