// What finding a stale index costs. The data layer compares every index with its table when
// the password is accepted, and again before the next load or write once another program
// wrote the wallet. Measured beside a full load of every card, the check's budget's measure:
// the check before a load, the check before a write, and opening with the first write after.

#include "IndexCheckBench.h"

#include "BenchRegistry.h"
#include "BenchWallet.h"
#include "brennic/DataLayer.h"

namespace bench {
namespace {

// The first card of the wallet, by a header load.
int FirstCardId(CDataLayer& layer)
{
    CCardList headers;
    if (layer.Load(&headers, 1, 0) != 1 || headers.GetCount() == 0) {
        return 0;
    }
    return static_cast<int>(headers.GetCard(0)->GetId());
}

// Runs work once per iteration, each time after another program's write, which makes the
// next load or write check the indexes again.
template <typename Work>
void AfterAnotherWrite(benchmark::State& state, const char* name, Work work)
{
    const auto path = CopyOfBenchWallet(CardCount(state), name);
    const auto layer = UnlockedBenchWallet(path);
    const auto other = UnlockedBenchWallet(path);
    const int cardId = FirstCardId(*layer);
    if (cardId == 0) {
        state.SkipWithError("no cards");
        return;
    }
    int favorite = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A write that changes nothing would not count as one.
        favorite = 1 - favorite;
        if (other->MakeFavorite(cardId, favorite) != 1) {
            state.SkipWithError("the other write failed");
        }
        state.ResumeTiming();
        if (!work(*layer, cardId, favorite)) {
            state.SkipWithError("the work failed");
        }
    }
}

void IndexCheck_Wallet(benchmark::State& state)
{
    AfterAnotherWrite(state, "index-check", [](CDataLayer& layer, int cardId, int favorite) {
        return layer.MakeFavorite(cardId, favorite) == 1;
    });
}

void IndexCheckBeforeLoad_Wallet(benchmark::State& state)
{
    AfterAnotherWrite(state, "index-check-load", [](CDataLayer& layer, int cardId, int) {
        CCard card;
        card.SetId(cardId);
        return layer.Load(&card, 1) == 1;
    });
}

void OpenAndFirstWrite_Wallet(benchmark::State& state)
{
    const auto path = CopyOfBenchWallet(CardCount(state), "open-first-write");
    const int cardId = FirstCardId(*UnlockedBenchWallet(path));
    int favorite = 0;
    for (auto _ : state) {
        favorite = 1 - favorite;
        CDataLayer layer;
        if (layer.Connect(PathText(path).c_str()) != CDataLayer::ConnectOk ||
            layer.Authenticate(kPassword) != 1 || layer.MakeFavorite(cardId, favorite) != 1) {
            state.SkipWithError("the open or the write failed");
        }
    }
}

} // namespace

void RegisterIndexCheckBench(BenchFunction fullLoad)
{
    RegisterPair("IndexCheck", IndexCheck_Wallet, fullLoad);
    RegisterPair("IndexCheckBeforeLoad", IndexCheckBeforeLoad_Wallet, fullLoad);
    RegisterPair("OpenAndFirstWrite", OpenAndFirstWrite_Wallet, fullLoad);
}

} // namespace bench
