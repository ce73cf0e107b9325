// What finding a stale index costs: before the first write after another program wrote the
// wallet, the data layer compares every index with its table. Measured as one such write
// (the check and a one-column update) beside a full load of every card, its budget's measure.

#include "IndexCheckBench.h"

#include "BenchRegistry.h"
#include "BenchWallet.h"
#include "brennic/DataLayer.h"

namespace bench {
namespace {

void IndexCheck_Wallet(benchmark::State& state)
{
    const auto path = CopyOfBenchWallet(CardCount(state), "index-check");
    const auto layer = UnlockedBenchWallet(path);
    const auto other = UnlockedBenchWallet(path);
    CCardList headers;
    if (layer->Load(&headers, 1, 0) != 1 || headers.GetCount() == 0) {
        state.SkipWithError("no cards");
        return;
    }
    const int cardId = static_cast<int>(headers.GetCard(0)->GetId());
    int favorite = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Another program's write makes the next write check again; a write that changes
        // nothing would not count as one.
        favorite = 1 - favorite;
        if (other->MakeFavorite(cardId, favorite) != 1) {
            state.SkipWithError("the other write failed");
        }
        state.ResumeTiming();
        if (layer->MakeFavorite(cardId, favorite) != 1) {
            state.SkipWithError("the write failed");
        }
    }
}

} // namespace

void RegisterIndexCheckBench(BenchFunction fullLoad)
{
    RegisterPair("IndexCheck", IndexCheck_Wallet, fullLoad);
}

} // namespace bench
