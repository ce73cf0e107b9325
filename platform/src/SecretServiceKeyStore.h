#pragma once

#include "UserKey.h"

namespace platform {

// The key as an item of the desktop's Secret Service (default collection), found by a schema
// of ours. Unreachable service, locked collection or any error: no key.
class SecretServiceKeyStore final : public UserKeyStore
{
public:
    std::optional<UserKey> Load() const override;
    std::optional<UserKey> Keep(const UserKey& key) const override;
};

} // namespace platform
