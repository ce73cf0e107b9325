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
constexpr int kRounds = 40;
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
    // A killed worker may leave whole subtrees it made and had not deleted yet, never a
    // part of one.
    std::map<long, std::u16string> categoryNames;
    for (int index = 0; index < categories.GetCount(); ++index) {
        const CCategory* category = categories.GetCategory(index);
        ASSERT_NE(category->GetName(), nullptr);
        categoryNames[category->GetId()] = category->GetName();
    }
    int doomedParents = 0;
    std::map<long, int> childrenOfDoomed;
    for (int index = 0; index < categories.GetCount(); ++index) {
        const CCategory* category = categories.GetCategory(index);
        const std::u16string& name = categoryNames[category->GetId()];
        const bool stockName = name.rfind(u"Category ", 0) == 0 && name.size() == 10;
        EXPECT_TRUE(stockName || name == u"Doomed" || name == u"Doomed child")
            << "category " << category->GetId() << " does not decrypt";
        if (name == u"Doomed") {
            ++doomedParents;
            childrenOfDoomed[category->GetId()];
        } else if (name == u"Doomed child") {
            ++childrenOfDoomed[category->GetCategoryId()];
        }
    }
    for (const auto& [parent, children] : childrenOfDoomed) {
        EXPECT_EQ(children, 1) << "half a subtree under " << parent;
    }
    EXPECT_EQ(int(childrenOfDoomed.size()), doomedParents) << "a sub-category lost its parent";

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
    EXPECT_EQ(doomedCards, kDoomedCardCount * doomedParents) << "half a subtree";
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
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        worker.kill();
        const ChildExit exit = worker.wait();
        ASSERT_FALSE(exit.exited) << "the worker stopped by itself: " << exit;
        ExpectConsistent(wallet);
    }
}

} // namespace
} // namespace brennic::testing
