// Key material never stays behind in released memory: the coder's buffers and replaced
// password verifiers are wiped before they are released.
//
// The test binary's own operator delete looks into every block released while a secret is
// watched. Under AddressSanitizer, which keeps its own operator delete, the test is skipped.

#include "Base64Coder.h"
#include "ValueCipher.h"
#include "WalletFixture.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <malloc.h>
#include <new>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define VESSIK_OWN_DELETE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESSIK_OWN_DELETE 0
#endif
#endif
#ifndef VESSIK_OWN_DELETE
#define VESSIK_OWN_DELETE 1
#endif

namespace {

// The bytes watched for (kept out of the heap, which is watched), and whether a released
// block still held them.
char g_watched[64];
std::size_t g_watchedSize = 0;
bool g_releasedUnwiped = false;

[[maybe_unused]] void Inspect(void* block)
{
    if (block == nullptr || g_watchedSize == 0) {
        return;
    }
    const auto* bytes = static_cast<const char*>(block);
    const std::size_t size = malloc_usable_size(block);
    if (std::search(bytes, bytes + size, g_watched, g_watched + g_watchedSize) != bytes + size) {
        g_releasedUnwiped = true;
    }
}

// Watches for secret in every block released during its life.
class ReleasedMemoryWatch
{
public:
    explicit ReleasedMemoryWatch(const std::string& secret)
    {
        g_watchedSize = std::min(secret.size(), sizeof g_watched);
        std::copy_n(secret.begin(), g_watchedSize, g_watched);
        g_releasedUnwiped = false;
    }
    ~ReleasedMemoryWatch() { g_watchedSize = 0; }
    ReleasedMemoryWatch(const ReleasedMemoryWatch&) = delete;
    ReleasedMemoryWatch& operator=(const ReleasedMemoryWatch&) = delete;

    bool SecretReleasedUnwiped() const { return g_releasedUnwiped; }
};

} // namespace

#if VESSIK_OWN_DELETE
// The default operator new takes its memory from malloc, and the library's sized forms of
// delete call these.
#pragma GCC diagnostic ignored "-Wsized-deallocation"
void operator delete(void* block) noexcept
{
    Inspect(block);
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    Inspect(block);
    std::free(block);
}
#endif

namespace brennic::testing {
namespace {

using brennic::detail::ValueCipher;

class SecretWipeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!VESSIK_OWN_DELETE) {
            GTEST_SKIP() << "AddressSanitizer keeps its own operator delete";
        }
    }
};

TEST_F(SecretWipeTest, TheCodersBuffersAreWipedBeforeRelease)
{
    const std::string digest = ValueCipher::hashPassword(u"coder secret");
    ASSERT_EQ(digest.size(), 16u) << "a digest with a zero byte would be cut";
    const ReleasedMemoryWatch watch(digest);
    {
        CBase64Coder coder;
        coder.EncodeBytes(reinterpret_cast<const unsigned char*>(digest.data()),
                          std::uint32_t(digest.size()));
        // A longer input makes the coder replace its buffers.
        const std::string longer(4096, 'x');
        coder.EncodeBytes(reinterpret_cast<const unsigned char*>(longer.data()),
                          std::uint32_t(longer.size()));
        coder.DecodeText(ValueCipher::encodeBase64(digest).c_str());
    }
    EXPECT_FALSE(watch.SecretReleasedUnwiped());
}

TEST_F(SecretWipeTest, ReplacedAndReleasedVerifiersAreWiped)
{
    const TempFolder folder;
    const std::filesystem::path path = folder.path() / "wallet.vk2";
    std::filesystem::copy_file(DefaultEnuPath(), path);
    const std::string firstDigest = ValueCipher::hashPassword(u"first password");
    const std::string secondDigest = ValueCipher::hashPassword(u"second password");
    // Digests without a zero byte: whole, they live on the heap.
    ASSERT_EQ(firstDigest.size(), 16u);
    ASSERT_EQ(secondDigest.size(), 16u);
    {
        const ReleasedMemoryWatch watch(firstDigest);
        CDataLayer layer;
        ASSERT_EQ(layer.Connect(ToUtf16(path).c_str()), CDataLayer::ConnectNoPassword);
        ASSERT_EQ(layer.SetPassword(CDataLayer::PasswordAlphanumeric, u"first password"), 1);
        ASSERT_EQ(layer.SetPassword(CDataLayer::PasswordAlphanumeric, u"second password"), 1);
        EXPECT_FALSE(watch.SecretReleasedUnwiped()) << "the replaced verifier";
    }
    const ReleasedMemoryWatch watch(secondDigest);
    {
        CDataLayer layer;
        ASSERT_EQ(layer.Connect(ToUtf16(path).c_str()), CDataLayer::ConnectOk);
        ASSERT_EQ(layer.Authenticate(u"second password"), 1);
        ASSERT_EQ(layer.Connect(ToUtf16(path).c_str()), CDataLayer::ConnectOk);
    }
    EXPECT_FALSE(watch.SecretReleasedUnwiped()) << "verifiers of a reconnection and a destruction";
}

} // namespace
} // namespace brennic::testing
