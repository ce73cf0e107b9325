/*
 * Builds the inputs the tests feed to the reader and to the exporting library. SerializeWallet
 * fills a legacy CWallet from a WalletFixture and serializes it with CArchiveWriter.
 * WriteCompoundFile wraps those bytes as a stream in an OLE compound file through libgsf, and
 * MemoryInput hands bytes to CArchiveReader directly. TestSettings, TestApp and SampleWallet give
 * every test the same cipher settings, app and wallet. TemporaryFolder owns a scratch folder that
 * is removed with its contents when the object is destroyed.
 */
#include "LegacyWalletWriter.h"

#include "TextConversion.h"
#include "Wallet.h"

#include <cstdlib>
#include <stdexcept>

namespace quistor::testing {
namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        throw std::runtime_error(what);
    }
}

} // namespace

// The length goes into a single byte, so the 8-bit short form comes out right only for fewer than
// 255 bytes. Each char is written unchanged.
CArchiveWriter& WriteAnsiString(CArchiveWriter& archive, std::string_view bytes)
{
    archive.WriteByte(static_cast<std::uint8_t>(bytes.size()));
    for (const char byte : bytes) {
        archive.WriteByte(static_cast<std::uint8_t>(byte));
    }
    return archive;
}

std::vector<std::uint8_t> SerializeWallet(const WalletFixture& fixture, CQuistorApp& app)
{
    // Callers pass a TestApp, whose settings match the configuration the exporting library loads.
    legacy::CWallet wallet(app);
    wallet.SetVersion(fixture.version);
    wallet.SetCipherMode(fixture.cipherMode);
    wallet.SetPassword(fixture.password);
    wallet.SetSettings(fixture.settings);
    for (const legacy::CCard& card : fixture.cards) {
        wallet.Cards().Add(card);
    }
    for (const legacy::CCardTemplate& cardTemplate : fixture.templates) {
        wallet.Templates().Add(cardTemplate);
    }
    for (const legacy::CCategory& category : fixture.categories) {
        wallet.Categories().Add(category);
    }
    CArchiveWriter archive;
    wallet.Serialize(archive);
    return archive.Bytes();
}

void WriteCompoundFile(const std::filesystem::path& file, std::span<const std::uint8_t> stream,
                       const std::vector<std::string>& storages, const std::string& streamName)
{
    GError* error = nullptr;
    // Any error from opening the file is cleared; the null check below reports the failure
    // instead.
    GObjectPtr<GsfOutput> sink(gsf_output_stdio_new(file.c_str(), &error));
    g_clear_error(&error);
    Check(sink != nullptr, "cannot create the compound file");
    std::vector<GObjectPtr<GsfOutput>> levels;
    // levels[0] is the compound root, and each storage becomes a folder child (TRUE) of the level
    // before it. With {"D"} the stream ends up at D/streamName.
    levels.emplace_back(GSF_OUTPUT(gsf_outfile_msole_new(sink.get())));
    for (const std::string& storage : storages) {
        levels.emplace_back(
            gsf_outfile_new_child(GSF_OUTFILE(levels.back().get()), storage.c_str(), TRUE));
    }
    GObjectPtr<GsfOutput> output(
        gsf_outfile_new_child(GSF_OUTFILE(levels.back().get()), streamName.c_str(), FALSE));
    // The stream is written and closed first, then the storages close from the innermost outwards,
    // so every child is closed before its parent.
    Check(gsf_output_write(output.get(), stream.size(), stream.data()) &&
              gsf_output_close(output.get()),
          "cannot write the stream");
    while (!levels.empty()) {
        Check(gsf_output_close(levels.back().get()), "cannot close a storage");
        levels.pop_back();
    }
    // Closing the compound file closes its sink too.
    Check(gsf_output_is_closed(sink.get()) || gsf_output_close(sink.get()),
          "cannot close the compound file");
}

GObjectPtr<GsfInput> MemoryInput(std::span<const std::uint8_t> bytes)
{
    // FALSE tells libgsf not to free the bytes, so they stay owned by the caller and must outlive
    // the returned input.
    return GObjectPtr<GsfInput>(gsf_input_memory_new(bytes.data(), bytes.size(), FALSE));
}

QuistorSettings TestSettings()
{
    // Fixed values shared by every test. The ExportData tests also write them into the library's
    // configuration file.
    return QuistorSettings{
        .cipherKey = {0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543210u},
        .substitution = {.subtrahend = 0x1234, .xorMask = 0x5A5A, .addend = 0x0F0F},
        .guardNumber = 731,
    };
}

CQuistorApp TestApp()
{
    CQuistorApp app;
    app.ApplySettings(TestSettings());
    return app;
}

WalletFixture SampleWallet()
{
    constexpr std::u16string_view kBankTemplate = u"{0C6E5F1A-2B3C-4D5E-8F90-A1B2C3D4E5F6}";

    WalletFixture wallet;
    wallet.password = u"Open Sesame";

    legacy::CCardTemplate bank;
    bank.identifier = 1;
    bank.templateId = kBankTemplate;
    bank.name = u"Bank Account";
    // secondText here, and integerA, integerB, secondText and the attachment on the empty card,
    // hold values the expected XML omits. Exporting any of them would break the whole-wallet
    // comparison.
    bank.secondText = u"not exported";
    bank.fields[0] = {u"Account", 0};
    bank.fields[3] = {u"PIN", 3};
    bank.fields[4] = {u"Web", 4};
    legacy::CCardTemplate memo;
    memo.identifier = 2;
    memo.templateId = u"{99999999-8888-7777-6666-555555555555}";
    memo.name = u"Note & <Memo>";
    memo.iconNumber = 599;
    wallet.templates = {bank, memo};

    legacy::CCategory business;
    business.identifier = 7;
    business.name = u"Business";
    business.templateId = kBankTemplate;
    legacy::CCategory personal;
    personal.identifier = -3;
    personal.name = u"Personal";
    personal.iconNumber = 522;
    personal.categoryFlag = 0;
    wallet.categories = {business, personal};

    legacy::CCard account;
    account.identifier = 40;
    account.categoryId = 7;
    account.name = u"Caf\u00E9 \u20AC Bank";
    account.iconNumber = 513;
    account.templateId = kBankTemplate;
    account.notes = u"Line one\r\nLine two";
    // Red sits in the low byte, so 0x000000FF is exported as #FF0000 and 0x00C08040 as #4080C0.
    account.textColour = 0x000000FF;
    account.backgroundColour = 0x00C08040;
    account.values[0] = u"12345678";
    account.values[3] = u"9876";
    account.values[4] = u"https://bank.example/?a=1&b=2";
    legacy::CCard empty;
    empty.identifier = 41;
    empty.categoryId = -3;
    empty.name = u"Empty";
    empty.iconNumber = 595;
    empty.integerA = -17;
    empty.integerB = 0x7FFFFFFF;
    empty.secondText = u"second";
    empty.attachments[1] = {u"scan.png", u"attachment text"};
    empty.textColour = 0x00FFFFFF;
    empty.backgroundColour = 0xFF000000;
    wallet.cards = {account, empty};
    return wallet;
}

std::u16string ToUtf16(const std::filesystem::path& path)
{
    // Throws when the native path is not valid UTF-8, instead of handing a lossy path to the
    // library.
    const auto text = Utf8ToUtf16(path.native());
    Check(text.has_value(), "path is not UTF-8");
    return *text;
}

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quistor-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place and creates the folder, so afterwards pattern
    // holds the real name.
    Check(::mkdtemp(pattern.data()) != nullptr, "cannot create a temporary folder");
    m_path = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    // Errors are ignored because a destructor must not throw; remove_all deletes the folder with
    // everything in it.
    std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::filesystem::path> TemporaryFolder::Entries() const
{
    std::vector<std::filesystem::path> entries;
    // Lists only direct children, in no set order.
    for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
        entries.push_back(entry.path());
    }
    return entries;
}

} // namespace quistor::testing
