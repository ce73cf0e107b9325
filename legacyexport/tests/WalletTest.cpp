/*
 * Exercises legacy::CWallet, which opens a compound file, finds the stream "W" either inside
 * storage "D" or at the root, and loads the archived wallet through Serialize, decrypting its
 * texts with the key of the CQuistorApp it was built with. Loading also copies the wallet header's
 * cipher mode into that application. The fixtures come from the test writer, which encrypts with
 * TestApp's settings, so m_app must hold the same settings for the texts to read back. The tests
 * cover storing a loaded wallet back to the same bytes, refusals when the file itself is
 * unsuitable, and damaged or truncated streams, which must end in CArchiveError or a failed open
 * that leaves the document empty.
 */
#include "Wallet.h"

#include "LegacyWalletWriter.h"
#include "SSFile.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace quistor::testing;
using Bytes = std::vector<std::uint8_t>;

class CWalletTest : public testing::Test
{
protected:
    // Each call writes a new numbered file so that several wallets in one test never overwrite one
    // another; serializing sets the writer application's cipher mode, so a separate writer keeps
    // m_app untouched.
    std::filesystem::path WriteWallet(const WalletFixture& fixture,
                                      const std::vector<std::string>& storages = {"D"},
                                      const std::string& stream = "W")
    {
        const auto file = m_folder.Path() / ("wallet" + std::to_string(m_files++) + ".dat");
        CQuistorApp writer = TestApp();
        WriteCompoundFile(file, SerializeWallet(fixture, writer), storages, stream);
        return file;
    }

    bool Open(legacy::CWallet& wallet, const std::filesystem::path& file)
    {
        // OnOpenDocument takes the path as UTF-16.
        return wallet.OnOpenDocument(ToUtf16(file));
    }

    TemporaryFolder m_folder;
    // Every wallet under test decrypts with this application, and a successful load leaves the
    // wallet's header mode in it.
    CQuistorApp m_app = TestApp();
    int m_files = 0;
};

// Storing a loaded wallet gives back the stream it was loaded from, byte for byte, under each
// cipher mode: the storing direction mirrors loading.
TEST_F(CWalletTest, StoringALoadedWalletGivesItsStreamBack)
{
    for (const std::int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        WalletFixture fixture = SampleWallet();
        fixture.cipherMode = mode;
        CQuistorApp writer = TestApp();
        const Bytes stream = SerializeWallet(fixture, writer);
        const auto file = m_folder.Path() / ("mode" + std::to_string(mode) + ".dat");
        WriteCompoundFile(file, stream);

        // The stream was written by a separate application, so the load must reproduce it using
        // only m_app's key and the mode found in the header.
        legacy::CWallet wallet(m_app);
        ASSERT_TRUE(Open(wallet, file));
        // Passing a CArchiveWriter to Serialize selects the storing direction; passing a
        // CArchiveReader, as the robustness tests do, selects loading.
        CArchiveWriter stored;
        wallet.Serialize(stored);
        EXPECT_EQ(stored.Bytes(), stream);
    }
}

TEST_F(CWalletTest, LoadsEveryRecordAndDecryptsItsTexts)
{
    const WalletFixture fixture = SampleWallet();
    legacy::CWallet wallet(m_app);
    ASSERT_TRUE(Open(wallet, WriteWallet(fixture)));

    // Version, cipher mode, password and the eleven settings come first in the stream, followed by
    // the counts of cards, templates and categories, as the hand-built archives below lay them
    // out.
    EXPECT_EQ(wallet.GetVersion(), 2.0f);
    EXPECT_EQ(wallet.GetCipherMode(), 1);
    EXPECT_EQ(wallet.GetPassword(), u"Open Sesame");
    EXPECT_EQ(wallet.GetSettings(), fixture.settings);

    ASSERT_EQ(wallet.GetTemplates().GetCount(), 2u);
    const legacy::CCardTemplate& bank = wallet.GetTemplates()[0];
    EXPECT_EQ(bank.identifier, 1);
    EXPECT_EQ(bank.name, u"Bank Account");
    EXPECT_EQ(bank.secondText, u"not exported");
    EXPECT_EQ(bank.iconNumber, 534);
    // The template identifier is compared with the fixture's value rather than with a literal.
    EXPECT_EQ(bank.templateId, fixture.templates[0].templateId);
    EXPECT_EQ(bank.fields[3].name, u"PIN");
    EXPECT_EQ(bank.fields[3].type, 3);
    // Field slots the sample leaves unused still exist after loading and hold empty names.
    EXPECT_EQ(bank.fields[14].name, u"");
    EXPECT_EQ(wallet.GetTemplates()[1].name, u"Note & <Memo>");

    ASSERT_EQ(wallet.GetCategories().GetCount(), 2u);
    EXPECT_EQ(wallet.GetCategories()[1].identifier, -3);
    EXPECT_EQ(wallet.GetCategories()[1].name, u"Personal");
    EXPECT_EQ(wallet.GetCategories()[1].categoryFlag, 0);

    ASSERT_EQ(wallet.GetCards().GetCount(), 2u);
    const legacy::CCard& account = wallet.GetCards()[0];
    // Characters outside ASCII show that UTF-16 texts come back unchanged through encryption and
    // decryption.
    EXPECT_EQ(account.name, u"Caf\u00E9 \u20AC Bank");
    EXPECT_EQ(account.notes, u"Line one\r\nLine two");
    EXPECT_EQ(account.values[4], u"https://bank.example/?a=1&b=2");
    EXPECT_EQ(account.textColour, 0x000000FFu);
    const legacy::CCard& empty = wallet.GetCards()[1];
    EXPECT_EQ(empty.integerA, -17);
    EXPECT_EQ(empty.integerB, 0x7FFFFFFF);
    EXPECT_EQ(empty.backgroundColour, 0xFF000000u);
    EXPECT_EQ(empty.secondText, u"second");
    EXPECT_EQ(empty.attachments[1].name, u"scan.png");
    EXPECT_EQ(empty.attachments[1].text, u"attachment text");
}

TEST_F(CWalletTest, FindsTheStreamAtTheRootWithoutStorageD)
{
    legacy::CWallet wallet(m_app);
    // An empty storage list puts "W" directly in the root of the compound file.
    ASSERT_TRUE(Open(wallet, WriteWallet(SampleWallet(), {})));
    EXPECT_EQ(wallet.GetCards().GetCount(), 2u);
}

TEST_F(CWalletTest, NamesAreMatchedWithoutRegardToCase)
{
    legacy::CWallet wallet(m_app);
    // Lower-case "d" and "w" are still found.
    EXPECT_TRUE(Open(wallet, WriteWallet(SampleWallet(), {"d"}, "w")));
}

TEST_F(CWalletTest, RefusesFilesWithoutTheStream)
{
    // Each case fails differently: "D" holding another stream, a different storage, a storage (not
    // a stream) named "W", and "W" nested one level too deep under D/E.
    legacy::CWallet wallet(m_app);
    EXPECT_FALSE(Open(wallet, WriteWallet(SampleWallet(), {"D"}, "X")));
    EXPECT_FALSE(Open(wallet, WriteWallet(SampleWallet(), {"E"})));
    EXPECT_FALSE(Open(wallet, WriteWallet(SampleWallet(), {"W"}, "Y"))); // "W" is a storage
    EXPECT_FALSE(Open(wallet, WriteWallet(SampleWallet(), {"D", "E"})));
}

// Plain text, a missing path, a folder and /dev/zero, a device that yields zeros without end, must
// all be refused rather than loaded.
TEST_F(CWalletTest, RefusesWhatIsNoCompoundFile)
{
    legacy::CWallet wallet(m_app);
    const auto text = m_folder.Path() / "text.dat";
    std::ofstream(text) << "not a compound file";
    EXPECT_FALSE(Open(wallet, text));
    EXPECT_FALSE(Open(wallet, m_folder.Path() / "missing.dat"));
    EXPECT_FALSE(Open(wallet, m_folder.Path()));
    EXPECT_FALSE(wallet.OnOpenDocument(u"/dev/zero"));
}

// The padding repeats the slash in front of the file name, which keeps the same file but lengthens
// the path; a path of 60 characters gets 198 extra slashes to reach 258, which opens, and one more
// leading slash makes 259, which is refused.
TEST_F(CWalletTest, RefusesPathsLongerThan258Characters)
{
    const auto file = WriteWallet(SampleWallet());
    const std::u16string path = ToUtf16(file);
    ASSERT_LT(path.size(), 200u);
    const std::u16string padded = path.substr(0, path.find_last_of(u'/')) +
                                  std::u16string(258 - path.size(), u'/') +
                                  path.substr(path.find_last_of(u'/'));
    ASSERT_EQ(padded.size(), 258u);

    legacy::CWallet wallet(m_app);
    EXPECT_TRUE(wallet.OnOpenDocument(padded));
    EXPECT_FALSE(wallet.OnOpenDocument(u"/" + padded));
}

// flock locks belong to an open file description, so this second open conflicts with the wallet's
// own lock even within one process; once it is closed the same wallet opens.
TEST_F(CWalletTest, RefusesAFileLockedByAnotherUser)
{
    const auto file = WriteWallet(SampleWallet());
    const int other = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

    legacy::CWallet wallet(m_app);
    EXPECT_FALSE(Open(wallet, file));
    ::close(other);
    EXPECT_TRUE(Open(wallet, file));
}

// The wallet asks for write access even though opening leaves the file unchanged; the superuser
// passes permission checks, so the case cannot be tested for that user.
TEST_F(CWalletTest, RefusesAReadOnlyFile)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "the superuser may write to any file";
    }
    const auto file = WriteWallet(SampleWallet());
    ASSERT_EQ(::chmod(file.c_str(), 0400), 0);
    legacy::CWallet wallet(m_app);
    EXPECT_FALSE(Open(wallet, file));
}

TEST_F(CWalletTest, LeavesTheFileUnchanged)
{
    const auto file = WriteWallet(SampleWallet());
    const auto read = [&file] {
        std::ifstream stream(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), {});
    };
    // The container is compared byte for byte before and after the open.
    const std::string before = read();
    legacy::CWallet wallet(m_app);
    ASSERT_TRUE(Open(wallet, file));
    EXPECT_EQ(read(), before);
}

TEST_F(CWalletTest, AcceptsVersionOneAndRefusesOlder)
{
    WalletFixture fixture = SampleWallet();
    legacy::CWallet wallet(m_app);
    // Version 1.0 is the oldest accepted; 0.5 is refused.
    fixture.version = 1.0f;
    EXPECT_TRUE(Open(wallet, WriteWallet(fixture)));
    fixture.version = 0.5f;
    EXPECT_FALSE(Open(wallet, WriteWallet(fixture)));
}

// Counts of 0, -1 and INT32_MIN each give an empty list instead of a failure, and the password is
// empty.
TEST_F(CWalletTest, EmptyAndNegativeCountsGiveEmptyLists)
{
    CArchiveWriter archive;
    archive.WriteFloat(2.0f).WriteInt32(0).WriteString(u"");
    for (int i = 0; i < 11; ++i) {
        archive.WriteInt32(0);
    }
    archive.WriteInt32(0).WriteInt32(-1).WriteInt32(INT32_MIN);
    const auto file = m_folder.Path() / "empty.dat";
    WriteCompoundFile(file, archive.Bytes());

    legacy::CWallet wallet(m_app);
    ASSERT_TRUE(Open(wallet, file));
    EXPECT_TRUE(wallet.GetCards().IsEmpty());
    EXPECT_TRUE(wallet.GetTemplates().IsEmpty());
    EXPECT_TRUE(wallet.GetCategories().IsEmpty());
    EXPECT_EQ(wallet.GetPassword(), u"");
}

// Below version 2 the texts use the one-byte-length 8-bit form; with mode 0 nothing is enciphered,
// and bytes 0xC4 and 0xE9 widen to U+00C4 and U+00E9, one code unit per byte.
TEST_F(CWalletTest, ReadsEightBitStringsBeforeDecryptingThem)
{
    CArchiveWriter archive;
    WriteAnsiString(archive.WriteFloat(1.5f).WriteInt32(0), "\xC4pfel");
    for (int i = 0; i < 11; ++i) {
        archive.WriteInt32(i);
    }
    // No cards, no templates and one category, whose values follow: identifier 9, the name, a
    // number, an empty text, the template identifier and a final number.
    archive.WriteInt32(0).WriteInt32(0).WriteInt32(1);
    WriteAnsiString(archive.WriteInt32(9), "Caf\xE9").WriteInt32(501);
    WriteAnsiString(WriteAnsiString(archive, ""), "{T}").WriteInt32(1);
    const auto file = m_folder.Path() / "ansi.dat";
    WriteCompoundFile(file, archive.Bytes());

    legacy::CWallet wallet(m_app);
    ASSERT_TRUE(Open(wallet, file));
    EXPECT_EQ(wallet.GetPassword(), u"\u00C4pfel");
    ASSERT_EQ(wallet.GetCategories().GetCount(), 1u);
    EXPECT_EQ(wallet.GetCategories()[0].name, u"Caf\u00E9");
    EXPECT_EQ(wallet.GetCategories()[0].templateId, u"{T}");
}

TEST_F(CWalletTest, TheHeaderModeAppliesToEveryText)
{
    // Mode 7 loads too: writer and reader agree on every mode value, and the header's mode is the
    // one used for each text and the one copied into m_app.
    for (const std::int32_t mode : {0, 1, 2, 7}) {
        WalletFixture fixture = SampleWallet();
        fixture.cipherMode = mode;
        legacy::CWallet wallet(m_app);
        ASSERT_TRUE(Open(wallet, WriteWallet(fixture))) << mode;
        EXPECT_EQ(wallet.GetCipherMode(), mode);
        EXPECT_EQ(m_app.GetCipherMode(), mode);
        EXPECT_EQ(wallet.GetPassword(), u"Open Sesame") << mode;
        EXPECT_EQ(wallet.GetCards()[0].values[3], u"9876") << mode;
        EXPECT_EQ(wallet.GetTemplates()[0].fields[4].name, u"Web") << mode;
    }
}

TEST_F(CWalletTest, PlainModesKeepTheStoredTexts)
{
    // Texts stored without cipher read back as stored under mode 0 or an unknown mode.
    for (const std::int32_t mode : {0, 5}) {
        CArchiveWriter archive;
        archive.WriteFloat(2.0f).WriteInt32(mode).WriteString(u"plain");
        for (int i = 0; i < 11; ++i) {
            archive.WriteInt32(0);
        }
        archive.WriteInt32(0).WriteInt32(0).WriteInt32(0);
        const auto file = m_folder.Path() / ("plain" + std::to_string(mode) + ".dat");
        WriteCompoundFile(file, archive.Bytes());
        legacy::CWallet wallet(m_app);
        ASSERT_TRUE(Open(wallet, file));
        EXPECT_EQ(wallet.GetPassword(), u"plain");
    }
}

// An application on the default settings has a different key; decryption still runs and yields
// other texts, so a wrong key is not detected when the file is opened.
TEST_F(CWalletTest, AWrongKeyGivesOtherTextsNotAnError)
{
    CQuistorApp otherKey;
    otherKey.ApplySettings(quistor::DefaultQuistorSettings());
    legacy::CWallet wallet(otherKey);
    ASSERT_TRUE(Open(wallet, WriteWallet(SampleWallet())));
    EXPECT_NE(wallet.GetPassword(), u"Open Sesame");
}

TEST_F(CWalletTest, DamagedContentResetsTheDocument)
{
    Bytes stream = [] {
        CQuistorApp writer = TestApp();
        return SerializeWallet(SampleWallet(), writer);
    }();
    // Dropping only the last byte makes the load fail inside Serialize.
    stream.resize(stream.size() - 1);
    const auto file = m_folder.Path() / "cut.dat";
    WriteCompoundFile(file, stream);

    legacy::CWallet wallet(m_app);
    // The failed open clears the cards, templates and password, while m_app keeps 1, the mode in
    // the sample's header.
    EXPECT_FALSE(Open(wallet, file));
    EXPECT_TRUE(wallet.GetCards().IsEmpty());
    EXPECT_TRUE(wallet.GetTemplates().IsEmpty());
    EXPECT_EQ(wallet.GetPassword(), u"");
    EXPECT_EQ(m_app.GetCipherMode(), 1);
}

TEST_F(CWalletTest, ACountBeyondTheStreamFailsBeforeAllocating)
{
    // The count is checked against the remaining bytes, at kMinimumArchiveBytes per card, before
    // any list grows: 3 cards with room for only 2 fails, as does INT32_MAX, which would otherwise
    // ask for a vast allocation.
    for (const std::int32_t count : {3, 1000, INT32_MAX}) {
        CArchiveWriter archive;
        archive.WriteFloat(2.0f).WriteInt32(0).WriteString(u"");
        for (int i = 0; i < 11; ++i) {
            archive.WriteInt32(0);
        }
        // Two cards' worth of minimal bytes but a larger count.
        archive.WriteInt32(count);
        for (std::uint64_t i = 0; i < 2 * legacy::CCard::kMinimumArchiveBytes; ++i) {
            archive.WriteByte(0);
        }
        // archive outlives input and reader within each round, as MemoryInput requires.
        const auto input = MemoryInput(archive.Bytes());
        CArchiveReader reader(input.get());
        legacy::CWallet wallet(m_app);
        EXPECT_THROW(wallet.Serialize(reader), CArchiveError) << count;
    }
}

TEST(CWalletRobustness, EveryPrefixOfAValidStreamFails)
{
    CQuistorApp app = TestApp();
    const Bytes stream = SerializeWallet(SampleWallet(), app);
    // Every strict prefix, from no bytes up to one byte short, must throw; none may read as a
    // complete wallet.
    for (std::size_t size = 0; size < stream.size(); ++size) {
        const auto input = MemoryInput({stream.data(), size});
        CArchiveReader reader(input.get());
        legacy::CWallet wallet(app);
        EXPECT_THROW(wallet.Serialize(reader), CArchiveError) << "cut after " << size;
    }
}

TEST(CWalletRobustness, MutatedStreamsLoadOrFailCleanly)
{
    CQuistorApp app = TestApp();
    const Bytes valid = SerializeWallet(SampleWallet(), app);
    // A fixed seed makes the mutations the same on every run, so a failing round can be repeated.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> position(0, valid.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 3000; ++round) {
        Bytes stream = valid;
        // Each round changes between one and four bytes in turn, and every fifth round also cuts
        // the stream at a random length.
        const int changes = 1 + round % 4;
        for (int i = 0; i < changes; ++i) {
            stream[position(random)] = static_cast<std::uint8_t>(byte(random));
        }
        if (round % 5 == 0) {
            stream.resize(position(random));
        }
        const auto input = MemoryInput(stream);
        CArchiveReader reader(input.get());
        legacy::CWallet wallet(app);
        // Only CArchiveError is caught, so any other exception escapes and fails the test.
        try {
            wallet.Serialize(reader);
        } catch (const CArchiveError&) {
        }
    }
}

// The container is damaged here rather than the stream; OnOpenDocument's result is ignored, since
// the test only requires that it returns.
TEST(CWalletRobustness, DamagedCompoundFilesFailCleanly)
{
    TemporaryFolder folder;
    CQuistorApp app = TestApp();
    const auto valid = folder.Path() / "valid.dat";
    WriteCompoundFile(valid, SerializeWallet(SampleWallet(), app));
    std::ifstream in(valid, std::ios::binary);
    const Bytes container{std::istreambuf_iterator<char>(in), {}};

    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> position(0, container.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    const auto file = folder.Path() / "damaged.dat";
    for (int round = 0; round < 300; ++round) {
        Bytes damaged = container;
        // Mostly the header and the allocation tables, where the structure lives.
        const std::size_t at = round % 2 == 0 ? position(random) % 512 : position(random);
        damaged[at] = static_cast<std::uint8_t>(byte(random));
        if (round % 10 == 0) {
            damaged.resize(position(random));
        }
        // The same file is rewritten in full each round before it is opened.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(damaged.data()), std::streamsize(damaged.size()));
        legacy::CWallet wallet(app);
        wallet.OnOpenDocument(ToUtf16(file));
    }
}

} // namespace
