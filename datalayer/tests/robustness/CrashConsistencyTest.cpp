// A process killed at any point of a card save, a batch save, a password change, a subtree
// delete or a compaction leaves a wallet that opens with one of the two passwords, in which
// every card is whole (all its texts from one save) and no stock card is lost.

#include "../WalletFixture.h"
#include "ChildProcess.h"
#include "StockedWallet.h"

#include <map>
#include <random>
#include <thread>

namespace brennic::testing {
namespace {

constexpr int kCardCount = 5;
constexpr int kRounds = 16;
constexpr int kDoomedCardCount = 3;

// Checks the wallet the killed worker left; the number of the password it opened with.
void ExpectConsistent(const StockedWallet& wallet)
{
    CDataLayer layer;
    ASSERT_EQ(layer.Connect(ToUtf16(wallet.path).c_str()), CDataLayer::ConnectOk);
    const bool stock = layer.Authenticate(kStockPassword) == 1;
    ASSERT_TRUE(stock || layer.Authenticate(kOtherPassword) == 1) << "neither password opens it";

    CCategoryList categories;
    ASSERT_EQ(layer.Load(&categories, 0), 1);
    std::map<long, std::u16string> categoryNames;
    for (int index = 0; index < categories.GetCount(); ++index) {
        const CCategory* category = categories.GetCategory(index);
        ASSERT_NE(category->GetName(), nullptr);
        categoryNames[category->GetId()] = category->GetName();
    }
    int doomedCategories = 0;
    for (const auto& [id, name] : categoryNames) {
        const bool stockName = name.rfind(u"Category ", 0) == 0 && name.size() == 10;
        const bool doomed = name == u"Doomed" || name == u"Doomed child";
        EXPECT_TRUE(stockName || doomed) << "category " << id << " does not decrypt";
        doomedCategories += doomed ? 1 : 0;
    }
    EXPECT_TRUE(doomedCategories == 0 || doomedCategories == 2) << "half a subtree";

    CCardList cards;
    ASSERT_EQ(layer.Load(&cards, 0, 0), 1);
    std::map<int, int> stockCards;
    int doomedCards = 0;
    for (int index = 0; index < cards.GetCount(); ++index) {
        const CCard& card = *cards.GetCard(index);
        const std::optional<StockCardIdentity> identity = IdentifyStockCard(card);
        ASSERT_TRUE(identity) << "a card is damaged or half-changed: " << Describe(card);
        EXPECT_TRUE(categoryNames.contains(card.GetCategoryId())) << "orphan " << Describe(card);
        if (identity->cardNumber >= 1000) {
            ++doomedCards;
        } else {
            ++stockCards[identity->cardNumber];
        }
    }
    EXPECT_TRUE(doomedCards == 0 || doomedCards == kDoomedCardCount) << "half a subtree";
    EXPECT_EQ(int(stockCards.size()), kCardCount);
    for (const auto& [number, count] : stockCards) {
        EXPECT_EQ(count, 1) << "card " << number;
    }
}

TEST(CrashConsistencyTest, AWalletKilledAtRandomPointsStaysWhole)
{
    TempFolder folder;
    const StockedWallet wallet = StockWallet(folder.path() / "crashing.vk2", kCardCount);
    std::mt19937 random(std::random_device{}());
    const unsigned seed = random();
    SCOPED_TRACE("seed " + std::to_string(seed));
    random.seed(seed);

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ChildProcess worker({"crash-worker", wallet.path.string(), std::to_string(random())});
        // Let it finish a few changes, then kill it somewhere inside the next ones.
        const int finished = int(random() % 6);
        for (int change = 0; change < finished; ++change) {
            const std::optional<std::string> line = worker.readLine();
            ASSERT_TRUE(line && line->rfind("done ", 0) == 0) << worker.wait();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        worker.kill();
        const ChildExit exit = worker.wait();
        ASSERT_FALSE(exit.exited) << "the worker stopped by itself: " << exit;
        ExpectConsistent(wallet);
    }
}

} // namespace
} // namespace brennic::testing
