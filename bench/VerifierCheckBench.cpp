// What the password verifier check costs a load. Once another program wrote the wallet, a load
// first reads the stored verifier again; when another program changed the password, that check
// is all the load does before it is refused, and every load after it checks again. Measured so,
// the load is the check alone, beside a full load of every card.

#include "VerifierCheckBench.h"

#include "BenchRegistry.h"
#include "BenchWallet.h"
#include "brennic/DataLayer.h"

namespace bench {
namespace {

void VerifierCheck_Wallet(benchmark::State& state)
{
    const auto path = CopyOfBenchWallet(CardCount(state), "verifier-check");
    const auto layer = UnlockedBenchWallet(path);
    CCardList headers;
    if (layer->Load(&headers, 1, 0) != 1 || headers.GetCount() == 0) {
        state.SkipWithError("no cards");
        return;
    }
    const int cardId = static_cast<int>(headers.GetCard(0)->GetId());
    if (!ChangePasswordThroughLayer(*UnlockedBenchWallet(path), kOtherPassword)) {
        state.SkipWithError("the other program's password change failed");
        return;
    }
    for (auto _ : state) {
        CCard card;
        card.SetId(cardId);
        if (layer->Load(&card, 1) != 0 ||
            layer->GetLastFailure() != CDataLayer::FailureChangedElsewhere) {
            state.SkipWithError("the load was not refused");
        }
    }
}

} // namespace

void RegisterVerifierCheckBench(BenchFunction fullLoad)
{
    RegisterPair("VerifierCheckBeforeLoad", VerifierCheck_Wallet, fullLoad);
}

} // namespace bench
