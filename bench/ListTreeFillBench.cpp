// The category tree and the card list filled from the 10,000-card wallet, laid out and
// painted, each beside the data-layer loads that feed it.

#include "BenchWallet.h"
#include "RatioReporter.h"
#include "brennic/DataLayer.h"
#include "walletui/CustomListCtrl.h"
#include "walletui/CustomTreeCtrl.h"
#include "walletui/Edition.h"
#include "walletui/WalletHolder.h"

#include <QApplication>
#include <QLibrary>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

namespace bench {
namespace {

// The benchmark wallet, unlocked and installed as the program's current wallet.
class CurrentBenchWallet
{
public:
    CurrentBenchWallet()
    {
        auto layer = std::make_unique<CDataLayer>();
        if (layer->Connect(PathText(TheBenchWallet().path).c_str()) != CDataLayer::ConnectOk ||
            !layer->Authenticate(kPassword)) {
            throw std::runtime_error("cannot open the benchmark wallet");
        }
        m_holder.Install(std::move(layer));
    }

    CDataLayer& layer() { return *m_holder.Get(); }

private:
    WalletHolder m_holder;
    ScopedWalletHolder m_installed{m_holder};
};

// Runs what the fill left for the event loop: the delayed item layout and the paint.
void LayOutAndPaint()
{
    QApplication::processEvents();
}

// The Pocket PC tree: every category and every card.
void TreeReload_Wallet(benchmark::State& state)
{
    const ScopedEdition device(Edition::Device);
    CurrentBenchWallet wallet;
    CCustomTreeCtrl tree;
    tree.resize(240, 320);
    tree.show();
    for (auto _ : state) {
        tree.Reload();
        LayOutAndPaint();
        if (tree.RootItem()->childCount() != 20) {
            state.SkipWithError("wrong top-level category count");
        }
    }
}

void TreeReload_Floor(benchmark::State& state)
{
    CurrentBenchWallet wallet;
    for (auto _ : state) {
        CCategoryList categories;
        CCardList cards;
        wallet.layer().Load(&categories, 0);
        wallet.layer().Load(&cards, 1, 0);
        benchmark::DoNotOptimize(cards.GetCount());
    }
}

// The desktop card list showing every card of the wallet as one card set.
void ListShowCards_Wallet(benchmark::State& state)
{
    const ScopedEdition desktop(Edition::Desktop);
    CurrentBenchWallet wallet;
    CCustomListCtrl list;
    list.resize(350, 400);
    list.show();
    for (auto _ : state) {
        CCardList cards;
        wallet.layer().Load(&cards, 1, 0);
        list.ResetList();
        list.ShowCards(cards);
        LayOutAndPaint();
        if (list.count() != kCardCount) {
            state.SkipWithError("wrong card count");
        }
    }
}

void ListShowCards_Floor(benchmark::State& state)
{
    CurrentBenchWallet wallet;
    for (auto _ : state) {
        CCardList cards;
        wallet.layer().Load(&cards, 1, 0);
        benchmark::DoNotOptimize(cards.GetCount());
    }
}

} // namespace
} // namespace bench

#define VESSIK_PAIR(name)                                                                          \
    BENCHMARK(bench::name##_Wallet)->Name(#name "/Wallet")->Unit(benchmark::kMillisecond);         \
    BENCHMARK(bench::name##_Floor)->Name(#name "/Floor")->Unit(benchmark::kMillisecond)

VESSIK_PAIR(TreeReload);
VESSIK_PAIR(ListShowCards);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // The built-in icons, as the programs hold them from start-up on.
    QLibrary icons(QStringLiteral(VESSIK_PROGRAM_FOLDER "/libTolvane.so"));
    if (!icons.load()) {
        qFatal("cannot load the icon library: %s", qPrintable(icons.errorString()));
    }
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
