/*
 * Loads and stores the user key as a password item in the desktop Secret Service through
 * libsecret's synchronous calls, matched by a schema with one integer version attribute. The key
 * bytes travel base64-encoded, and both the encoded text and the decoded bytes are wiped with
 * OPENSSL_cleanse before they are freed. Keep stores and then loads back, so the caller gets
 * whatever the service ended up holding.
 */
#include "SecretServiceKeyStore.h"

#include <libsecret/secret.h>
#include <memory>
#include <openssl/crypto.h>
#include <string_view>

namespace platform {
namespace {

constexpr char kItemLabel[] = "Vessik user key";
constexpr char kVersionAttribute[] = "key-version";
constexpr gint kKeyVersion = 1;

const SecretSchema& KeySchema()
{
    // The attribute list ends with a null-named entry, which libsecret takes as its end; lookup
    // and store both pass the same version attribute, so they match the same item.
    static const SecretSchema schema = {
        .name = "example.delcora.Vessik.UserKey",
        .flags = SECRET_SCHEMA_NONE,
        .attributes = {{kVersionAttribute, SECRET_SCHEMA_ATTRIBUTE_INTEGER},
                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        .reserved = 0,
        .reserved1 = nullptr,
        .reserved2 = nullptr,
        .reserved3 = nullptr,
        .reserved4 = nullptr,
        .reserved5 = nullptr,
        .reserved6 = nullptr,
        .reserved7 = nullptr,
    };
    return schema;
}

// GLib memory that held key material: wiped, then freed.
struct WipingFree
{
    void operator()(gchar* text) const
    {
        OPENSSL_cleanse(text, std::char_traits<char>::length(text));
        g_free(text);
    }
};
using WipedText = std::unique_ptr<gchar, WipingFree>;

struct PasswordFree
{
    void operator()(gchar* password) const { secret_password_free(password); }
};
using SecretPassword = std::unique_ptr<gchar, PasswordFree>;

struct ErrorFree
{
    void operator()(GError* error) const { g_error_free(error); }
};

// Takes ownership of the error, freeing it when set, and reports whether none was set.
bool Succeeded(GError* error)
{
    const std::unique_ptr<GError, ErrorFree> owned(error);
    return owned == nullptr;
}

std::optional<UserKey> DecodeKey(const gchar* text)
{
    gsize size = 0;
    guchar* decoded = g_base64_decode(text, &size);
    // UserKey::FromBytes decides whether the decoded bytes make a valid key; the buffer is wiped
    // and freed afterwards either way.
    std::optional<UserKey> key = UserKey::FromBytes({decoded, size});
    OPENSSL_cleanse(decoded, size);
    g_free(decoded);
    return key;
}

} // namespace

std::optional<UserKey> SecretServiceKeyStore::Load() const
{
    GError* error = nullptr;
    const SecretPassword stored(secret_password_lookup_sync(
        &KeySchema(), nullptr, &error, kVersionAttribute, kKeyVersion, nullptr));
    // A lookup error and a missing item both give no key.
    if (!Succeeded(error) || stored == nullptr) {
        return std::nullopt;
    }
    return DecodeKey(stored.get());
}

std::optional<UserKey> SecretServiceKeyStore::Keep(const UserKey& key) const
{
    // The service keeps text passwords, so the key goes base64-encoded; WipedText clears that text
    // when Keep returns.
    const WipedText encoded(g_base64_encode(key.bytes().data(), key.bytes().size()));
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(&KeySchema(), SECRET_COLLECTION_DEFAULT,
                                                       kItemLabel, encoded.get(), nullptr, &error,
                                                       kVersionAttribute, kKeyVersion, nullptr);
    if (!Succeeded(error) || !stored) {
        return std::nullopt;
    }
    // Another process may have stored its key at the same moment: use what the service kept.
    return Load();
}

} // namespace platform
