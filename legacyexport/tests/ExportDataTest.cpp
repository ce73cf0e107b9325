// Drives libQuistor.so from the program folder the way an outside caller does.
#include "quistor/ExportData.h"

#include "LegacyWalletWriter.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using namespace quistor::testing;

using ExportDataFunction = decltype(&ExportData);

// Fills the output buffer before each test, so any unit that differs shows the library wrote to
// it.
constexpr char16_t kUntouched = u'#';

// Loads the library once, after pointing it at a configuration with the test settings.
class QuistorLibrary : public testing::Environment
{
public:
    // Writes a Quistor.conf holding TestSettings and points QUISTOR_CONFIG at it before the
    // library is opened. The library then runs with the key, substitution and guard number that
    // the wallet writers use.
    void SetUp() override
    {
        m_config = std::make_unique<TemporaryFolder>();
        const auto config = m_config->Path() / "Quistor.conf";
        const quistor::QuistorSettings settings = TestSettings();
        std::ofstream(config) << "[Quistor]\n"
                              << "CipherKey0 = " << settings.cipherKey[0] << "\n"
                              << "CipherKey1 = " << settings.cipherKey[1] << "\n"
                              << "CipherKey2 = " << settings.cipherKey[2] << "\n"
                              << "CipherKey3 = " << settings.cipherKey[3] << "\n"
                              << "SubstitutionSubtrahend = " << settings.substitution.subtrahend
                              << "\n"
                              << "SubstitutionXorMask = " << settings.substitution.xorMask << "\n"
                              << "SubstitutionAddend = " << settings.substitution.addend << "\n"
                              << "GuardNumber = " << settings.guardNumber << "\n";
        ::setenv("QUISTOR_CONFIG", config.c_str(), 1);

        // RTLD_NOW resolves every symbol while loading, so an unresolved dependency fails here
        // with the dlerror message instead of at the first call.
        m_handle = ::dlopen(VESSIK_PROGRAM_FOLDER "/libQuistor.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_handle, nullptr) << ::dlerror();
        // The pointer takes the exact type of the header's ExportData, so calls are checked
        // against its declared parameters.
        s_exportData = reinterpret_cast<ExportDataFunction>(::dlsym(m_handle, "ExportData"));
        ASSERT_NE(s_exportData, nullptr);
    }

    // Undoes SetUp in reverse: closes the library, drops the variable, then removes the
    // configuration folder.
    void TearDown() override
    {
        if (m_handle != nullptr) {
            ::dlclose(m_handle);
        }
        ::unsetenv("QUISTOR_CONFIG");
        m_config.reset();
    }

    // Set once by SetUp and used by every test; it stays valid only while the library is open.
    static ExportDataFunction s_exportData;

private:
    std::unique_ptr<TemporaryFolder> m_config;
    void* m_handle = nullptr;
};

ExportDataFunction QuistorLibrary::s_exportData = nullptr;

// gtest takes ownership of the environment and runs its SetUp before the first test, so
// s_exportData is loaded before any TEST_F uses it.
[[maybe_unused]] const auto* const kLibrary = testing::AddGlobalTestEnvironment(new QuistorLibrary);

// Puts CRLF after each line, the last one included, matching the line ends in the exported files.
std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::string ReadFile(const std::filesystem::path& file)
{
    // Binary mode keeps the CR bytes that the expected texts contain.
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

class ExportDataTest : public testing::Test
{
protected:
    // The exported file lands under TMPDIR, so each test's output goes to its own m_output folder,
    // where Entries can count it.
    void SetUp() override
    {
        ::setenv("TMPDIR", m_output.Path().c_str(), 1);
        std::fill(std::begin(m_buffer), std::end(m_buffer), kUntouched);
    }

    void TearDown() override { ::unsetenv("TMPDIR"); }

    // Each call writes a new file numbered by m_files. The stream goes inside the named storages,
    // nested in list order; an empty list puts it at the root.
    std::filesystem::path WriteWallet(const WalletFixture& fixture,
                                      const std::vector<std::string>& storages = {"D"})
    {
        const auto file = m_wallets.Path() / ("wallet" + std::to_string(m_files++) + ".dat");
        CQuistorApp writer = TestApp();
        WriteCompoundFile(file, SerializeWallet(fixture, writer), storages);
        return file;
    }

    // The password is copied into a std::u16string so the library receives a zero-terminated
    // string, which a string_view does not guarantee. The guard defaults to the configured one.
    std::int32_t Export(const std::filesystem::path& wallet, std::u16string_view password,
                        std::int32_t guard = TestSettings().guardNumber)
    {
        const std::u16string path = ToUtf16(wallet);
        const std::u16string givenPassword(password);
        return QuistorLibrary::s_exportData(path.c_str(), givenPassword.c_str(), m_buffer, guard);
    }

    // Reads the buffer up to its first zero unit and narrows each unit to one char.
    std::filesystem::path OutputPath() const
    {
        const std::u16string path(m_buffer);
        return std::filesystem::path(std::string(path.begin(), path.end()));
    }

    bool BufferUntouched() const
    {
        return std::all_of(std::begin(m_buffer), std::end(m_buffer),
                           [](char16_t unit) { return unit == kUntouched; });
    }

    TemporaryFolder m_output;
    TemporaryFolder m_wallets;
    char16_t m_buffer[QUISTOR_OUTPUT_PATH_UNITS];
    int m_files = 0;
};

// A result of 1 means success. The path written to m_buffer then names a file under TMPDIR whose
// name starts with VKX and which only the owner can read and write.
TEST_F(ExportDataTest, WritesTheWholeWalletAsXml)
{
    ASSERT_EQ(Export(WriteWallet(SampleWallet()), u"Open Sesame"), 1);

    const auto output = OutputPath();
    EXPECT_EQ(output.parent_path(), m_output.Path());
    EXPECT_EQ(output.filename().string().substr(0, 3), "VKX");
    struct stat status = {};
    ASSERT_EQ(::stat(output.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // Templates come first, then categories, then cards. A field's order is its index plus one.
    // Empty texts become self-closing elements, &, < and > are escaped, and text is UTF-8. Icon
    // numbers go through MapIconId, so 513 becomes 162. Colours keep red in the low byte, so
    // 0x00C08040 gives #4080C0, and the top byte is dropped, so 0xFF000000 gives #000000.
    // Identifiers, secondText, integerA, integerB and attachments do not appear.
    EXPECT_EQ(ReadFile(output),
              Lines({"<vkdata>",
                     "<template>",
                     "<id>{0C6E5F1A-2B3C-4D5E-8F90-A1B2C3D4E5F6}</id>",
                     "<name>Bank Account</name>",
                     "<iconId>136</iconId>",
                     "<field>",
                     "<id>0</id>",
                     "<name>Account</name>",
                     "<type>0</type>",
                     "<order>1</order>",
                     "</field>",
                     "<field>",
                     "<id>3</id>",
                     "<name>PIN</name>",
                     "<type>3</type>",
                     "<order>4</order>",
                     "</field>",
                     "<field>",
                     "<id>4</id>",
                     "<name>Web</name>",
                     "<type>4</type>",
                     "<order>5</order>",
                     "</field>",
                     "</template>",
                     "<template>",
                     "<id>{99999999-8888-7777-6666-555555555555}</id>",
                     "<name>Note &amp; &lt;Memo&gt;</name>",
                     "<iconId>197</iconId>",
                     "</template>",
                     "<category>",
                     "<id>7</id>",
                     "<catId>0</catId>",
                     "<name>Business</name>",
                     "<iconId>3</iconId>",
                     "<templateId>{0C6E5F1A-2B3C-4D5E-8F90-A1B2C3D4E5F6}</templateId>",
                     "</category>",
                     "<category>",
                     "<id>-3</id>",
                     "<catId>0</catId>",
                     "<name>Personal</name>",
                     "<iconId>1</iconId>",
                     "<templateId/>",
                     "</category>",
                     "<card>",
                     "<catId>7</catId>",
                     "<name>Caf\xC3\xA9 \xE2\x82\xAC Bank</name>",
                     "<iconId>162</iconId>",
                     "<templateId>{0C6E5F1A-2B3C-4D5E-8F90-A1B2C3D4E5F6}</templateId>",
                     "<notes>Line one",
                     "Line two</notes>",
                     "<textColor>#FF0000</textColor>",
                     "<backColor>#4080C0</backColor>",
                     "<field>",
                     "<id>0</id>",
                     "<value>12345678</value>",
                     "</field>",
                     "<field>",
                     "<id>3</id>",
                     "<value>9876</value>",
                     "</field>",
                     "<field>",
                     "<id>4</id>",
                     "<value>https://bank.example/?a=1&amp;b=2</value>",
                     "</field>",
                     "</card>",
                     "<card>",
                     "<catId>-3</catId>",
                     "<name>Empty</name>",
                     "<iconId>206</iconId>",
                     "<templateId/>",
                     "<notes/>",
                     "<textColor>#FFFFFF</textColor>",
                     "<backColor>#000000</backColor>",
                     "</card>",
                     "</vkdata>"}));
}

// An empty storage list writes the stream at the compound root, and the export must still find it.
TEST_F(ExportDataTest, ReadsTheStreamAtTheRootToo)
{
    ASSERT_EQ(Export(WriteWallet(SampleWallet(), {}), u"Open Sesame"), 1);
    EXPECT_NE(ReadFile(OutputPath()).find("<name>Bank Account</name>"), std::string::npos);
}

TEST_F(ExportDataTest, EmptyWalletGivesTheEmptyRootElement)
{
    WalletFixture empty;
    // An empty wallet with no password exports to a lone empty root element followed by CRLF.
    ASSERT_EQ(Export(WriteWallet(empty), u""), 1);
    EXPECT_EQ(ReadFile(OutputPath()), "<vkdata/>\r\n");
}

struct PasswordCase
{
    const char* name;
    std::u16string stored;
    std::u16string given;
    bool accepted;
};

void PrintTo(const PasswordCase& password, std::ostream* out)
{
    *out << password.name;
}

class ExportDataPassword : public ExportDataTest, public testing::WithParamInterface<PasswordCase>
{
};

// Acceptance returns 1, fills the buffer and leaves exactly one output file. Refusal returns 0 and
// writes neither. Case is ignored beyond ASCII too, but any other difference is refused, a
// trailing space included. An empty stored password accepts only an empty one.
TEST_P(ExportDataPassword, IsComparedWithoutRegardToCase)
{
    WalletFixture fixture = SampleWallet();
    fixture.password = GetParam().stored;
    const bool accepted = GetParam().accepted;
    EXPECT_EQ(Export(WriteWallet(fixture), GetParam().given), accepted ? 1 : 0);
    EXPECT_EQ(BufferUntouched(), !accepted);
    EXPECT_EQ(m_output.Entries().size(), accepted ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportDataPassword,
    testing::Values(PasswordCase{"Same", u"Open Sesame", u"Open Sesame", true},
                    PasswordCase{"OtherCase", u"Open Sesame", u"oPEN sESAME", true},
                    PasswordCase{"OtherCaseBeyondAscii", u"\u00C4rger \u0416", u"\u00E4RGER \u0436",
                                 true},
                    PasswordCase{"TrailingSpace", u"Open Sesame", u"Open Sesame ", false},
                    PasswordCase{"OtherLetter", u"Open Sesame", u"Open Sesamo", false},
                    PasswordCase{"EmptyGiven", u"Open Sesame", u"", false},
                    PasswordCase{"NoneStoredEmptyGiven", u"", u"", true},
                    PasswordCase{"NoneStoredSomeGiven", u"", u"x", false}),
    [](const testing::TestParamInfo<PasswordCase>& test) { return test.param.name; });

// A guard number off by one is refused before anything is written.
TEST_F(ExportDataTest, WrongGuardNumberDoesNothing)
{
    const auto wallet = WriteWallet(SampleWallet());
    EXPECT_EQ(Export(wallet, u"Open Sesame", TestSettings().guardNumber + 1), 0);
    EXPECT_TRUE(BufferUntouched());
    EXPECT_TRUE(m_output.Entries().empty());
}

// Three wallets that cannot be read: a stream cut to half its bytes, a path with no file, and a
// wallet stored with version 0.9. Each must fail without touching the buffer or creating a file.
TEST_F(ExportDataTest, UnreadableWalletsCreateNoFile)
{
    std::vector<std::uint8_t> cut = [] {
        CQuistorApp writer = TestApp();
        return SerializeWallet(SampleWallet(), writer);
    }();
    cut.resize(cut.size() / 2);
    const auto damaged = m_wallets.Path() / "damaged.dat";
    WriteCompoundFile(damaged, cut);
    WalletFixture old = SampleWallet();
    old.version = 0.9f;

    for (const auto& wallet : {damaged, m_wallets.Path() / "missing.dat", WriteWallet(old)}) {
        EXPECT_EQ(Export(wallet, u"Open Sesame"), 0) << wallet;
    }
    EXPECT_TRUE(BufferUntouched());
    EXPECT_TRUE(m_output.Entries().empty());
}

// Each call passes one null pointer, in turn for the path, the password and the buffer, and each
// must return 0.
TEST_F(ExportDataTest, NullArgumentsFail)
{
    EXPECT_EQ(QuistorLibrary::s_exportData(nullptr, u"", m_buffer, TestSettings().guardNumber), 0);
    EXPECT_EQ(QuistorLibrary::s_exportData(u"/x", nullptr, m_buffer, TestSettings().guardNumber),
              0);
    EXPECT_EQ(QuistorLibrary::s_exportData(u"/x", u"", nullptr, TestSettings().guardNumber), 0);
}

TEST_F(ExportDataTest, OutputIsWellFormedWhateverTheTextsHold)
{
    WalletFixture fixture = SampleWallet();
    // The name holds a control character, the noncharacter U+FFFE, a lone high surrogate, a CDATA
    // end, markup characters, a tab and a surrogate pair. The notes hold a lone low surrogate and
    // two control characters.
    fixture.cards[0].name = u"a\x01\xFFFE\xD800"
                            u"b]]><&>\t\U0001F600";
    fixture.cards[0].notes = u"\xDC00\x1F\x0B";
    fixture.templates[0].fields[3].name = u"\"quoted\" 'single'";
    ASSERT_EQ(Export(WriteWallet(fixture), u"Open Sesame"), 1);

    const std::string xml = ReadFile(OutputPath());
    // libxml2 returns no document for text that is not well-formed. NONET blocks network access,
    // and the other two flags silence its messages.
    xmlDocPtr doc = xmlReadMemory(xml.data(), int(xml.size()), nullptr, "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    ASSERT_NE(doc, nullptr) << xml;
    const xmlNode* root = xmlDocGetRootElement(doc);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "vkdata");

    std::vector<std::string> cardNames;
    // Collects the name of each card element directly under the root. Template and category names
    // are skipped because only card children are searched.
    for (const xmlNode* card = root->children; card != nullptr; card = card->next) {
        if (card->type != XML_ELEMENT_NODE || xmlStrcmp(card->name, BAD_CAST "card") != 0) {
            continue;
        }
        for (const xmlNode* part = card->children; part != nullptr; part = part->next) {
            if (part->type == XML_ELEMENT_NODE && xmlStrcmp(part->name, BAD_CAST "name") == 0) {
                xmlChar* text = xmlNodeGetContent(part);
                cardNames.emplace_back(reinterpret_cast<const char*>(text));
                xmlFree(text);
            }
        }
    }
    xmlFreeDoc(doc);
    ASSERT_EQ(cardNames.size(), 2u);
    // Each of U+0001, U+FFFE and the lone surrogate becomes U+FFFD (EF BF BD). The tab, the markup
    // characters and the surrogate pair come back intact, the pair as a four-byte UTF-8 sequence.
    EXPECT_EQ(cardNames[0], "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                            "b]]><&>\t\xF0\x9F\x98\x80");
}

TEST_F(ExportDataTest, PathThatDoesNotFitTheBufferFailsAndLeavesNoFile)
{
    // The file name is "VKX", six characters and ".tmp": 13 units after the slash.
    const std::size_t base = m_output.Path().native().size();
    // Keeps both folder names nonempty. The fits folder path is base + 1 + (244 - base) = 245
    // units, so its output path is 245 + 1 + 13 = 259 units. That must equal
    // QUISTOR_OUTPUT_PATH_UNITS - 1, leaving one unit for the terminator. tooLong is one unit
    // longer, so its output path cannot fit.
    ASSERT_LT(base + 2, 245u);
    const auto fits = m_output.Path() / std::string(245 - base - 1, 'f');
    const auto tooLong = m_output.Path() / std::string(246 - base - 1, 'g');
    std::filesystem::create_directory(fits);
    std::filesystem::create_directory(tooLong);
    const auto wallet = WriteWallet(SampleWallet());

    ::setenv("TMPDIR", tooLong.c_str(), 1);
    EXPECT_EQ(Export(wallet, u"Open Sesame"), 0);
    EXPECT_TRUE(BufferUntouched());
    // A refused path must not leave a file in the folder either.
    EXPECT_TRUE(std::filesystem::is_empty(tooLong));

    ::setenv("TMPDIR", fits.c_str(), 1);
    ASSERT_EQ(Export(wallet, u"Open Sesame"), 1);
    EXPECT_EQ(std::u16string(m_buffer).size(), QUISTOR_OUTPUT_PATH_UNITS - 1u);
    EXPECT_EQ(OutputPath().parent_path(), fits);
}

TEST_F(ExportDataTest, MissingTemporaryFolderFails)
{
    ::setenv("TMPDIR", (m_output.Path() / "missing").c_str(), 1);
    EXPECT_EQ(Export(WriteWallet(SampleWallet()), u"Open Sesame"), 0);
    EXPECT_TRUE(BufferUntouched());
}

TEST_F(ExportDataTest, FailedWriteRemovesThePartlyWrittenFile)
{
    const auto wallet = WriteWallet(SampleWallet());
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);
    // SIGXFSZ is ignored so that a write past the limit fails with an error instead of ending the
    // test process. The limit and handler are restored right after the call.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = original;
    // 100 bytes is far smaller than the sample wallet's XML, so writing fails part way through.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    const std::int32_t result = Export(wallet, u"Open Sesame");

    ::setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(BufferUntouched());
    // The partly written file must be gone and the buffer untouched.
    EXPECT_TRUE(m_output.Entries().empty());
}

} // namespace
