/*
 * Runs arbitrary bytes through four parsers and discards what they produce. The only requirement
 * is that each call returns. A wallet image is written to a scratch file and read through the data
 * layer. A key and a text go to the value cipher and the Base64 coder. An icon file is read from
 * an in-memory buffer. A legacy wallet is serialized from a gsf memory input. The scratch file and
 * the application object are function statics, built on the first call and reused for every later
 * input.
 */
#include "FuzzEntries.h"

#include "ArchiveReader.h"
#include "Base64Coder.h"
#include "GsfHandles.h"
#include "QuistorApp.h"
#include "ValueCipher.h"
#include "Wallet.h"
#include "brennic/DataLayer.h"
#include "walletui/IcoReader.h"

#include <QBuffer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace vessik::fuzz {
namespace {

// One scratch wallet file per process, rewritten for every input.
class ScratchWallet
{
public:
    // mkstemp creates the file and fills in the XXXXXX; the descriptor is closed because write
    // reopens the file by path.
    ScratchWallet()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vessik-fuzz-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0) {
            ::close(fd);
        }
        m_path = pattern;
    }
    // Also removes the "-journal" file that SQLite may leave beside the database.
    ~ScratchWallet()
    {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
        std::filesystem::remove(m_path + "-journal", ignored);
    }

    // Deletes any leftover journal first, so SQLite cannot roll a previous input's journal into
    // this one. "wb" truncates the file, and an empty input leaves it empty without calling fwrite
    // on a possibly null pointer.
    const std::string& write(const std::uint8_t* data, std::size_t size) const
    {
        std::error_code ignored;
        std::filesystem::remove(m_path + "-journal", ignored);
        if (std::FILE* file = std::fopen(m_path.c_str(), "wb")) {
            if (size > 0) {
                std::fwrite(data, 1, size, file);
            }
            std::fclose(file);
        }
        return m_path;
    }

private:
    std::string m_path;
};

// Widens each byte to one char16_t without decoding, so only ASCII paths come through unchanged.
std::u16string Utf16(const std::string& path)
{
    return std::u16string(path.begin(), path.end());
}

// Reads every object a damaged image may hold. Any result will do: what is tested is that
// reading never crashes, hangs or overruns, so the results are not looked at.
void LoadEverything(CDataLayer& layer)
{
    // Loads every list, then reloads each item by id into a fresh object, so both the list queries
    // and the single-row queries read the damaged file.
    CTemplateList templates;
    (void)layer.Load(&templates);
    for (int index = 0; index < templates.GetCount(); ++index) {
        CTemplate templ;
        // Only the id is copied, so the load below must read the template from the file.
        templ.SetTemplateId(templates.GetTemplate(index)->GetTemplateId());
        (void)layer.Load(&templ, 0);
        (void)layer.IsTemplateInUse(templ.GetTemplateId());
    }
    CCategoryList categories;
    (void)layer.Load(&categories, 0);
    for (int index = 0; index < categories.GetCount(); ++index) {
        CCategory category;
        category.SetId(categories.GetCategory(index)->GetId());
        (void)layer.Load(&category);
    }
    CCardList cards;
    (void)layer.Load(&cards, 0, 0);
    for (int index = 0; index < cards.GetCount(); ++index) {
        CCard card;
        card.SetId(cards.GetCard(index)->GetId());
        (void)layer.Load(&card, 1);
    }
    CCardList favourites;
    (void)layer.LoadFavoriteCards(&favourites);
    (void)layer.CountRows("CardData");
}

} // namespace

// The static scratch file is created on the first input and rewritten for each later one.
void WalletImage(const std::uint8_t* data, std::size_t size)
{
    static const ScratchWallet scratch;
    const std::string& path = scratch.write(data, size);
    CDataLayer layer;
    const CDataLayer::ConnectStatus status = layer.Connect(Utf16(path).c_str());
    // Authentication is tried only after a clean connect, but the loads run whenever the layer is
    // connected.
    if (status == CDataLayer::ConnectOk) {
        // A wrong or damaged verifier leaves the loads below reading under the zero key.
        (void)layer.Authenticate(kWalletPassword);
    }
    if (layer.IsConnected()) {
        LoadEverything(layer);
    }
}

// The first bytes, up to key.size(), fill the key and the rest become the text. A 10-byte input
// fills 10 key bytes, leaves the rest of the key zero and gives an empty text.
void ValueDecryption(const std::uint8_t* data, std::size_t size)
{
    using brennic::detail::ValueCipher;
    brennic::detail::ValueKey key{};
    const std::size_t keySize = std::min(size, key.size());
    std::copy_n(data, keySize, key.begin());
    // keySize never exceeds size, so size - keySize cannot wrap.
    const std::string_view text(reinterpret_cast<const char*>(data) + keySize, size - keySize);

    ValueCipher::decryptValue(key, text);
    ValueCipher::decodeBase64(text);
    CBase64Coder coder;
    coder.DecodeBytes(text.data(), static_cast<std::uint32_t>(text.size()));
    // DecodeText takes a null-terminated string, which a string_view does not guarantee, so the
    // text is copied into a std::string first.
    const std::string terminated(text);
    coder.DecodeText(terminated.c_str());
    coder.EncodeBytes(reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<std::uint32_t>(text.size()));
}

void IconFile(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const IcoReader reader(device);
    const std::vector<IcoDirectoryEntry> entries = reader.ReadDirectory();
    for (const IcoDirectoryEntry& entry : entries) {
        reader.ReadImage(entry);
    }
    // Fixed size queries exercise the matching code even when the directory is empty.
    FindMatchingIconEntry(entries, 32, 32, 16);
    FindClosestIconEntry(entries, 16, 16);
    DecodeIconImage(QByteArrayView(bytes));
}

void LegacyWallet(const std::uint8_t* data, std::size_t size)
{
    // Built once with the default settings by an immediately called lambda, then shared by every
    // input.
    static CQuistorApp app = [] {
        CQuistorApp initialised;
        initialised.ApplySettings(quistor::DefaultQuistorSettings());
        return initialised;
    }();
    // The final FALSE leaves the bytes owned by the caller.
    const quistor::GObjectPtr<GsfInput> input(
        gsf_input_memory_new(data, static_cast<gsf_off_t>(size), FALSE));
    legacy::CWallet wallet(app);
    // CArchiveError is the expected end for malformed input and is swallowed; any other exception
    // reaches the fuzzer.
    try {
        CArchiveReader archive(input.get());
        wallet.Serialize(archive);
    } catch (const CArchiveError&) {
    }
}

} // namespace vessik::fuzz
