#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>

namespace platform {

// The current user's 256-bit protection key. Its bytes are wiped when it goes.
class UserKey
{
public:
    static constexpr std::size_t kSize = 32;

    // A new key from the system's CSPRNG; none when it fails.
    static std::optional<UserKey> Generate();
    // A key of exactly kSize bytes; none for any other length.
    static std::optional<UserKey> FromBytes(std::span<const unsigned char> bytes);

    UserKey(const UserKey& other) = default;
    UserKey& operator=(const UserKey& other) = default;
    ~UserKey();

    std::span<const unsigned char, kSize> bytes() const { return m_bytes; }

private:
    UserKey() = default;

    std::array<unsigned char, kSize> m_bytes{};
};

// Where a key may be kept.
class UserKeyStore
{
public:
    virtual ~UserKeyStore() = default;

    // The stored key; none when there is none or the store cannot be reached.
    virtual std::optional<UserKey> Load() const = 0;
    // Stores key unless another key got there first; returns the key the store holds
    // afterwards, none when nothing could be stored.
    virtual std::optional<UserKey> Keep(const UserKey& key) const = 0;
};

} // namespace platform
