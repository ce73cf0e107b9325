// A read that fails at any point of a load or of connecting is reported as a failure: the
// load gives 0 and Connect its open failure, never a partial object or another status. The
// file layer fails every read from a chosen one on; each case is swept over that point
// from the first read to the first attempt that needs no more reads than it got.

#include "../WalletFixture.h"
#include "FaultVfs.h"
#include "StockedWallet.h"

#include <fstream>
#include <functional>
#include <iterator>

namespace brennic::testing {
namespace {

// Cards stocked into each wallet; the cases read cardIds[3], so the wallet must hold at least four
// cards.
constexpr int kCardCount = 6;
// No case needs nearly as many reads; a sweep that gets here never ends.
constexpr int kReadLimit = 5000;

// One load: its result, and a description of what it loaded.
struct LoadOutcome
{
    // Compared with the case's failedResult; for every case except the row count, 0 marks a failed
    // load.
    int result = 0;
    // When no read was failed, this must match the reference run exactly, so the fault layer must
    // not change what a successful load sees.
    std::string loaded;
};

// A named load paired with the value it must return when any of its reads fails; the reference run
// must not return that value, or the sweep could not tell failure from success.
struct LoadCase
{
    const char* name;
    int failedResult;
    std::function<LoadOutcome(CDataLayer&, const StockedWallet&)> run;
};

// Lets gtest print a case by its name in failure messages.
std::ostream& operator<<(std::ostream& out, const LoadCase& loadCase)
{
    return out << loadCase.name;
}

// Builds an empty list, hands it to the load, and describes the list whatever the load returned,
// so a partly filled list shows up in the message.
template <typename List>
LoadOutcome LoadList(const std::function<int(List&)>& load)
{
    List list;
    const int result = load(list);
    return {result, Describe(list)};
}

// headerOnly is passed straight to Load: the cases use 1 for the header alone and 0 for the full
// card.
LoadOutcome LoadCard(CDataLayer& layer, long id, int headerOnly)
{
    CCard card;
    card.SetId(id);
    const int result = layer.Load(&card, headerOnly);
    return {result, Describe(card)};
}

const LoadCase kLoadCases[] = {
    {"FullCard", 0,
     [](CDataLayer& layer, const StockedWallet& wallet) {
         return LoadCard(layer, wallet.cardIds[3], 0);
     }},
    {"CardHeader", 0,
     [](CDataLayer& layer, const StockedWallet& wallet) {
         return LoadCard(layer, wallet.cardIds[3], 1);
     }},
    {"FullCardsOfCategory", 0,
     [](CDataLayer& layer, const StockedWallet& wallet) {
         return LoadList<CCardList>(
             [&](CCardList& list) { return layer.Load(&list, 0, int(wallet.categoryIds[1])); });
     }},
    {"EveryFullCard", 0,
     [](CDataLayer& layer, const StockedWallet&) {
         return LoadList<CCardList>([&](CCardList& list) { return layer.Load(&list, 0, 0); });
     }},
    {"EveryCardHeader", 0,
     [](CDataLayer& layer, const StockedWallet&) {
         return LoadList<CCardList>([&](CCardList& list) { return layer.Load(&list, 1, 0); });
     }},
    {"FavouriteCards", 0,
     [](CDataLayer& layer, const StockedWallet&) {
         return LoadList<CCardList>(
             [&](CCardList& list) { return layer.LoadFavoriteCards(&list); });
     }},
    {"Category", 0,
     [](CDataLayer& layer, const StockedWallet& wallet) {
         CCategory category;
         category.SetId(wallet.categoryIds[2]);
         const int result = layer.Load(&category);
         return LoadOutcome{result, Describe(category)};
     }},
    {"EveryCategory", 0,
     [](CDataLayer& layer, const StockedWallet&) {
         return LoadList<CCategoryList>([&](CCategoryList& list) { return layer.Load(&list, 0); });
     }},
    {"SubCategories", 0,
     [](CDataLayer& layer, const StockedWallet& wallet) {
         return LoadList<CCategoryList>(
             [&](CCategoryList& list) { return layer.Load(&list, int(wallet.categoryIds[0])); });
     }},
    {"TopCategories", 0,
     [](CDataLayer& layer, const StockedWallet&) {
         // Passes -1 as the parent where SubCategories passes a category id.
         return LoadList<CCategoryList>([&](CCategoryList& list) { return layer.Load(&list, -1); });
     }},
    {"FullTemplate", 0,
     [](CDataLayer& layer, const StockedWallet& wallet) {
         CTemplate templ;
         templ.SetTemplateId(wallet.templateId.c_str());
         const int result = layer.Load(&templ, 0);
         return LoadOutcome{result, Describe(templ)};
     }},
    {"TemplateHeader", 0,
     [](CDataLayer& layer, const StockedWallet& wallet) {
         CTemplate templ;
         templ.SetTemplateId(wallet.templateId.c_str());
         const int result = layer.Load(&templ, 1);
         return LoadOutcome{result, Describe(templ)};
     }},
    {"EveryTemplate", 0,
     [](CDataLayer& layer, const StockedWallet&) {
         return LoadList<CTemplateList>([&](CTemplateList& list) { return layer.Load(&list); });
     }},
    {"CardValueCount", -1,
     [](CDataLayer& layer, const StockedWallet&) {
         // A count has no object to fill, so the description is the number itself; failure shows
         // as -1, not 0.
         const int count = layer.CountRows("CardData");
         return LoadOutcome{count, std::to_string(count)};
     }},
};

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FailedLoadTest : public ::testing::TestWithParam<LoadCase>
{
protected:
    // Each test gets a freshly stocked wallet in its own temporary folder, so every case and every
    // sweep starts from the same file contents.
    void SetUp() override { m_wallet = StockWallet(m_folder.path() / "stocked.vk2", kCardCount); }

    TempFolder m_folder;
    StockedWallet m_wallet;
};

TEST_P(FailedLoadTest, AFailedReadAtAnyPointFailsTheLoad)
{
    const LoadCase& loadCase = GetParam();
    // This run has no fault layer armed, so it gives the result and description every undisturbed
    // sweep attempt must reproduce.
    LoadOutcome reference;
    {
        CDataLayer layer;
        ASSERT_TRUE(OpenStocked(layer, m_wallet.path));
        reference = loadCase.run(layer, m_wallet);
        ASSERT_NE(reference.result, loadCase.failedResult);
    }

    FaultVfs vfs;
    int injectedAttempts = 0;
    // failFrom 0 fails the very first read. For a load needing three reads, attempts 0, 1 and 2
    // inject a failure and attempt 3 does not, so the loop ends with injectedAttempts at 3.
    for (int failFrom = 0;; ++failFrom) {
        ASSERT_LT(failFrom, kReadLimit) << "the load never stops reading";
        CDataLayer layer;
        // The wallet is opened before arming, so the opening reads are never failed and only the
        // load's reads are counted.
        ASSERT_TRUE(OpenStocked(layer, m_wallet.path));
        vfs.failReadsFrom(failFrom);
        const LoadOutcome outcome = loadCase.run(layer, m_wallet);
        const bool injected = vfs.injected();
        // Disarming here, before the layer is destroyed at the end of the iteration, keeps the
        // reads made while closing from failing.
        vfs.disarm();
        if (!injected) {
            EXPECT_EQ(outcome.result, reference.result) << "reads: " << failFrom;
            EXPECT_EQ(outcome.loaded, reference.loaded) << "reads: " << failFrom;
            break;
        }
        ++injectedAttempts;
        // The first wrong answer tells the story; the later ones would repeat it.
        ASSERT_EQ(outcome.result, loadCase.failedResult)
            << "read " << failFrom << " failed, yet the load reported: " << outcome.loaded;
    }
    // At least one read must have failed, or the case tested nothing.
    EXPECT_GT(injectedAttempts, 0);
}

INSTANTIATE_TEST_SUITE_P(Loads, FailedLoadTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Connecting: a wallet with a password, a new wallet, and a wallet of the earlier format
// version that connecting upgrades.
struct ConnectCase
{
    const char* name;
    // The status an undisturbed connect returns, and also what the file left by a failed attempt
    // must still connect as.
    CDataLayer::ConnectStatus expected;
    // Makes the wallet file; returns whether a failed connection must leave it unchanged.
    std::function<bool(const std::filesystem::path&)> make;
};

std::ostream& operator<<(std::ostream& out, const ConnectCase& connectCase)
{
    return out << connectCase.name;
}

// Only the wallet with a password must be left byte-for-byte unchanged; the other two cases skip
// that check.
const ConnectCase kConnectCases[] = {
    {"WalletWithPassword", CDataLayer::ConnectOk,
     [](const std::filesystem::path& path) {
         StockWallet(path, 2);
         return true;
     }},
    {"NewWallet", CDataLayer::ConnectNoPassword,
     [](const std::filesystem::path& path) {
         std::filesystem::copy_file(DefaultEnuPath(), path);
         return false;
     }},
    {"EarlierFormatVersion", CDataLayer::ConnectOk,
     [](const std::filesystem::path& path) {
         StockWallet(path, 2);
         // Removing this row makes the file the earlier format version, which connecting upgrades.
         RawWallet(path).exec("DELETE FROM MetaData WHERE Name = 'StoreId'");
         return false;
     }},
};

class FailedConnectTest : public ::testing::TestWithParam<ConnectCase>
{
protected:
    TempFolder m_folder;
};

TEST_P(FailedConnectTest, AFailedReadAtAnyPointIsAnOpenFailure)
{
    const ConnectCase& connectCase = GetParam();
    // The original is never connected to; each attempt works on a fresh copy, so changes left by
    // one attempt cannot carry into the next.
    const std::filesystem::path original = m_folder.path() / "original.vk2";
    const bool unchangedOnFailure = connectCase.make(original);
    const std::string originalBytes = FileBytes(original);

    FaultVfs vfs;
    int injectedAttempts = 0;
    for (int failFrom = 0;; ++failFrom) {
        ASSERT_LT(failFrom, kReadLimit) << "connecting never stops reading";
        const std::filesystem::path path = m_folder.path() / "attempt.vk2";
        // overwrite_existing is needed because the previous attempt's copy is still there.
        std::filesystem::copy_file(original, path,
                                   std::filesystem::copy_options::overwrite_existing);
        CDataLayer layer;
        // Armed before Connect, unlike the load sweep, so the reads made while opening the file
        // are in the count.
        vfs.failReadsFrom(failFrom);
        const CDataLayer::ConnectStatus status = layer.Connect(ToUtf16(path).c_str());
        const bool injected = vfs.injected();
        vfs.disarm();
        if (!injected) {
            EXPECT_EQ(status, connectCase.expected) << "reads: " << failFrom;
            break;
        }
        ++injectedAttempts;
        ASSERT_EQ(status, CDataLayer::ConnectOpenFailed) << "read " << failFrom << " failed";
        // A failed connect must leave the layer disconnected, and Disconnect on it must still be
        // callable.
        EXPECT_EQ(layer.IsConnected(), 0);
        layer.Disconnect();
        // The file is compared only after Disconnect, once the layer has let go of it.
        if (unchangedOnFailure) {
            EXPECT_EQ(FileBytes(path), originalBytes) << "read " << failFrom << " failed";
        }
        // What a failed connection left behind still opens as what it was.
        CDataLayer again;
        // The fault layer is already disarmed, so this second connect reads the file undisturbed.
        EXPECT_EQ(again.Connect(ToUtf16(path).c_str()), connectCase.expected)
            << "after read " << failFrom << " failed";
    }
    EXPECT_GT(injectedAttempts, 0);
}

INSTANTIATE_TEST_SUITE_P(Wallets, FailedConnectTest, ::testing::ValuesIn(kConnectCases),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace brennic::testing
