#pragma once

#include "platform/ServiceInstance.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace platform {

// Where the protector keeps the current user's key.
struct UserKeyLocations
{
    // The desktop's Secret Service (tried first).
    bool secretService = true;
    // The key file used when no Secret Service can be reached; empty: DefaultKeyFilePath()
    // as the environment names it at the time of use.
    QString keyFilePath{};
};

// Protects small secrets for the current user: what one user protected, only that user can
// read back, and only for the same context (for example the wallet it belongs to).
//
// A blob is AES-256-GCM under a per-user key with a fresh random nonce, the context being
// authenticated with it, so that a changed blob, one moved to another context or one
// protected under another user's key does not unprotect. The key lives in the Secret
// Service; where none can be reached (no session bus, an error, a locked keyring) it lives
// in a key file only its owner may read. The first Protect creates it. Neither the key nor a
// secret is ever written in the clear or traced.
class UserSecretProtector
{
public:
    explicit UserSecretProtector(UserKeyLocations locations = {});

    // The blob of the secret; none when no key could be found or created.
    std::optional<QByteArray> Protect(QByteArrayView secret, QByteArrayView context) const;
    // The secret; none for a blob of another key or context, a changed or foreign blob, or
    // when no key is found.
    std::optional<QByteArray> Unprotect(QByteArrayView blob, QByteArrayView context) const;

    // $XDG_DATA_HOME (an absolute one, else ~/.local/share) "/delcora/user-key/user.key".
    static QString DefaultKeyFilePath();

    // The installed protector (tests install their own), else one with the default locations.
    static UserSecretProtector& current()
    {
        return ServiceInstance<UserSecretProtector>::current();
    }
    static UserSecretProtector& defaultInstance();

private:
    QString keyFilePath() const;

    UserKeyLocations m_locations;
};

} // namespace platform
