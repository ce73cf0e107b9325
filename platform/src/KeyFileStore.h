#pragma once

#include "UserKey.h"

#include <QString>

namespace platform {

// The key as the raw bytes of a file only its owner may read (0600), in a folder only its
// owner may enter (0700, created when missing). Writers race safely: the first complete
// file wins, and a damaged file is replaced. A file that others may read or write, or that
// another user owns, is never used: it is replaced like a damaged one.
class KeyFileStore final : public UserKeyStore
{
public:
    explicit KeyFileStore(QString path) : m_path(std::move(path)) {}

    std::optional<UserKey> Load() const override;
    std::optional<UserKey> Keep(const UserKey& key) const override;

private:
    QString m_path;
};

} // namespace platform
