#pragma once

#include "ArchiveWriter.h"
#include "GsfHandles.h"
#include "LegacyObjects.h"
#include "QuistorApp.h"
#include "QuistorSettings.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Test-only: builds earlier-generation wallets the way that generation stored them.
namespace quistor::testing {

// The 8-bit string form with a one-byte length, which only the earlier generation wrote; the
// archive's other values are written by the library's own writer.
CArchiveWriter& WriteAnsiString(CArchiveWriter& archive, std::string_view bytes);

// A wallet in plain text; the writer encrypts it under cipherMode.
struct WalletFixture
{
    float version = 2.0f;
    std::int32_t cipherMode = 1;
    std::u16string password;
    std::array<std::int32_t, 11> settings{1, 0, 0, 0, 0, 15, 1, 1, 0, 0xFFFFFF, 0};
    std::vector<legacy::CCard> cards;
    std::vector<legacy::CCardTemplate> templates;
    std::vector<legacy::CCategory> categories;
};

// The stream "W" of the wallet, stored by the library's storing direction; the application's
// cipher mode is left as the fixture's.
std::vector<std::uint8_t> SerializeWallet(const WalletFixture& wallet, CQuistorApp& app);

// Wraps the stream into a compound file, inside the named storages (outermost first).
void WriteCompoundFile(const std::filesystem::path& file, std::span<const std::uint8_t> stream,
                       const std::vector<std::string>& storages = {"D"},
                       const std::string& streamName = "W");

// A libgsf input over bytes that must outlive it.
GObjectPtr<GsfInput> MemoryInput(std::span<const std::uint8_t> bytes);

// The settings the fixtures are encrypted with; not the library's defaults.
QuistorSettings TestSettings();

// An application object holding the test settings.
CQuistorApp TestApp();

// A wallet with two templates, two categories and two cards that uses most of the format.
WalletFixture SampleWallet();

std::u16string ToUtf16(const std::filesystem::path& path);

// A fresh folder, removed with everything in it.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::vector<std::filesystem::path> Entries() const;

private:
    std::filesystem::path m_path;
};

} // namespace quistor::testing
