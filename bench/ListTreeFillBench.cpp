// What users of a large wallet wait for in the interface, each beside the data-layer work
// that feeds it: the category tree and the card list filled, laid out and painted, the Find
// dialog's results, and the password change through its dialogs.

#include "BenchRegistry.h"
#include "BenchWallet.h"
#include "MemoryUse.h"
#include "brennic/DataLayer.h"
#include "platform/ScriptedUiPrompts.h"
#include "walletui/CustomListCtrl.h"
#include "walletui/CustomTreeCtrl.h"
#include "walletui/DlgFind.h"
#include "walletui/Edition.h"
#include "walletui/PasswordChange.h"
#include "walletui/WalletHolder.h"
#include "walletui/WindowHelpers.h"

#include <QApplication>
#include <QLibrary>
#include <QLineEdit>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace bench {
namespace {

// A benchmark wallet, unlocked and installed as the program's current wallet.
class CurrentBenchWallet
{
public:
    explicit CurrentBenchWallet(const std::filesystem::path& path)
    {
        m_holder.Install(UnlockedBenchWallet(path));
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

// Every category, with the card headers where the tree shows cards: what the tree is
// filled from.
void LoadTreeObjects(benchmark::State& state, bool withCards)
{
    CurrentBenchWallet wallet(TheBenchWallet(CardCount(state)).path);
    for (auto _ : state) {
        CCategoryList categories;
        CCardList cards;
        if (wallet.layer().Load(&categories, 0) != 1 ||
            (withCards && wallet.layer().Load(&cards, 1, 0) != 1)) {
            state.SkipWithError("load failed");
        }
        benchmark::DoNotOptimize(cards.GetCount());
    }
}

void DeviceTreeReload_Floor(benchmark::State& state)
{
    LoadTreeObjects(state, true);
}

void DesktopTreeReload_Floor(benchmark::State& state)
{
    LoadTreeObjects(state, false);
}

void ReloadTree(benchmark::State& state, Edition edition)
{
    const ScopedEdition scopedEdition(edition);
    CurrentBenchWallet wallet(TheBenchWallet(CardCount(state)).path);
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

// The Pocket PC tree: every category and every card.
void DeviceTreeReload_Wallet(benchmark::State& state)
{
    ReloadTree(state, Edition::Device);
}

// The desktop tree: every category.
void DesktopTreeReload_Wallet(benchmark::State& state)
{
    ReloadTree(state, Edition::Desktop);
}

// A shown desktop card list showing every card of the wallet as one card set, in an
// arrangement.
void ShowAllCards(benchmark::State& state, CurrentBenchWallet& wallet, CCustomListCtrl& list,
                  ListViewStyle style)
{
    CCardList cards;
    if (wallet.layer().Load(&cards, 1, 0) != 1) {
        state.SkipWithError("load failed");
    }
    list.ResetList();
    SetListViewStyle(&list, style);
    list.ShowCards(cards);
    LayOutAndPaint();
    if (list.count() != CardCount(state)) {
        state.SkipWithError("wrong card count");
    }
}

// The cards shown again in the same list, as a click on the category shown does.
void ShowCardsArranged(benchmark::State& state, ListViewStyle style)
{
    const ScopedEdition desktop(Edition::Desktop);
    CurrentBenchWallet wallet(TheBenchWallet(CardCount(state)).path);
    CCustomListCtrl list;
    list.resize(350, 400);
    list.show();
    for (auto _ : state) {
        ShowAllCards(state, wallet, list, style);
    }
}

// The cards shown for the first time, in a new list that has measured no name yet.
void CardListIconFirst_Wallet(benchmark::State& state)
{
    const ScopedEdition desktop(Edition::Desktop);
    CurrentBenchWallet wallet(TheBenchWallet(CardCount(state)).path);
    for (auto _ : state) {
        CCustomListCtrl list;
        list.resize(350, 400);
        list.show();
        ShowAllCards(state, wallet, list, ListViewStyle::Icon);
    }
}

void CardListIcon_Wallet(benchmark::State& state)
{
    ShowCardsArranged(state, ListViewStyle::Icon);
}

void CardListSmallIcon_Wallet(benchmark::State& state)
{
    ShowCardsArranged(state, ListViewStyle::SmallIcon);
}

void CardListList_Wallet(benchmark::State& state)
{
    ShowCardsArranged(state, ListViewStyle::List);
}

void CardListReport_Wallet(benchmark::State& state)
{
    ShowCardsArranged(state, ListViewStyle::Report);
}

// A copy of the benchmark wallet whose cards all lie in one category; that category's id.
std::filesystem::path OneCategoryWallet(int cardCount, int& categoryId)
{
    const auto path = CopyOfBenchWallet(cardCount, "one-category");
    const auto layer = UnlockedBenchWallet(path);
    CCardList cards;
    if (!layer->Load(&cards, 1, 0) || cards.GetCount() == 0) {
        throw std::runtime_error("cannot load the benchmark cards");
    }
    categoryId = cards.GetCard(0)->GetCategoryId();
    CTransaction transaction(*layer);
    for (int i = 0; i < cards.GetCount(); ++i) {
        cards.GetCard(i)->SetCategoryId(categoryId);
        if (!layer->UpdateCategoryId(cards.GetCard(i))) {
            throw std::runtime_error("cannot move a benchmark card");
        }
    }
    if (!transaction.Commit()) {
        throw std::runtime_error("cannot move the benchmark cards");
    }
    return path;
}

// The desktop's category click: the card list of a category holding every card, in large
// icons as the desktop starts, filled and painted.
void CategoryClick_Wallet(benchmark::State& state)
{
    const ScopedEdition desktop(Edition::Desktop);
    int categoryId = 0;
    CurrentBenchWallet wallet(OneCategoryWallet(CardCount(state), categoryId));
    CCustomListCtrl list;
    list.resize(350, 400);
    SetListViewStyle(&list, ListViewStyle::Icon);
    list.show();
    for (auto _ : state) {
        list.ShowCategory(categoryId);
        LayOutAndPaint();
        if (list.count() != CardCount(state)) {
            state.SkipWithError("wrong card count");
        }
    }
}

// That category's card headers, as the click loads them.
void CategoryClick_Floor(benchmark::State& state)
{
    int categoryId = 0;
    CurrentBenchWallet wallet(OneCategoryWallet(CardCount(state), categoryId));
    for (auto _ : state) {
        CCardList cards;
        if (wallet.layer().Load(&cards, 1, categoryId) != 1) {
            state.SkipWithError("the category's cards could not be loaded");
        }
        benchmark::DoNotOptimize(cards.GetCount());
    }
}

// The cards alone, headers or complete, as the list and Find load them.
void LoadCards(benchmark::State& state, int headerOnly)
{
    CurrentBenchWallet wallet(TheBenchWallet(CardCount(state)).path);
    for (auto _ : state) {
        CCardList cards;
        if (wallet.layer().Load(&cards, headerOnly, 0) != 1) {
            state.SkipWithError("load failed");
        }
        benchmark::DoNotOptimize(cards.GetCount());
    }
}

void ListShowCards_Floor(benchmark::State& state)
{
    LoadCards(state, 1);
}

// Searches the whole wallet for text in a Find dialog shown before; the number of results
// shown.
int FindAndShow(CDlgFind& dialog, const QString& text)
{
    dialog.findChild<QLineEdit*>()->setText(text);
    dialog.accept();
    LayOutAndPaint();
    return dialog.findChild<QTreeWidget*>()->topLevelItemCount();
}

void Find(benchmark::State& state, const QString& text, int expectedHits,
          Edition edition = Edition::Desktop)
{
    const ScopedEdition scopedEdition(edition);
    CurrentBenchWallet wallet(TheBenchWallet(CardCount(state)).path);
    for (auto _ : state) {
        CDlgFind dialog;
        dialog.show();
        if (FindAndShow(dialog, text) != expectedHits) {
            state.SkipWithError("wrong result count");
        }
    }
    // The memory held with the results shown beside that held with the cards loaded alone,
    // and the peaks on the way.
    const double before = HeapInUseMiB();
    double loaded = 0;
    const double loadPeak = PeakGrowthMiB([&] {
        CCardList cards;
        if (wallet.layer().Load(&cards, 0, 0) != 1) {
            state.SkipWithError("load failed");
        }
        loaded = HeapInUseMiB() - before;
    });
    double shown = 0;
    const double findPeak = PeakGrowthMiB([&] {
        CDlgFind dialog;
        dialog.show();
        FindAndShow(dialog, text);
        shown = HeapInUseMiB() - before;
    });
    state.counters["loaded_MiB"] = loaded;
    state.counters["results_shown_MiB"] = shown;
    state.counters["shown_above_loaded_MiB"] = shown - loaded;
    state.counters["load_rss_peak_MiB"] = loadPeak;
    state.counters["find_rss_peak_MiB"] = findPeak;
}

// The cards whose names "Card number N" hold "card number 99": those whose number starts
// with 99.
int FewHits(int cardCount)
{
    int hits = 0;
    for (int n = 0; n < cardCount; ++n) {
        hits += std::to_string(n).starts_with("99") ? 1 : 0;
    }
    return hits;
}

void FindFewMatching_Wallet(benchmark::State& state)
{
    Find(state, QStringLiteral("card number 99"), FewHits(CardCount(state)));
}

void FindAllMatching_Wallet(benchmark::State& state)
{
    Find(state, QStringLiteral("card number"), CardCount(state));
}

void FindAllMatchingDevice_Wallet(benchmark::State& state)
{
    Find(state, QStringLiteral("card number"), CardCount(state), Edition::Device);
}

// The full load alone: what Find must do before it can search.
void LoadFullCards_Floor(benchmark::State& state)
{
    LoadCards(state, 0);
}

// The Change Password command with a new password at hand: both passes with their progress
// dialogs and the closing message; every other iteration goes back to the first password.
void ChangePasswordFlow_Wallet(benchmark::State& state)
{
    const ScopedEdition desktop(Edition::Desktop);
    platform::ScriptedUiPrompts prompts;
    const platform::ScopedService<platform::UiPrompts> installedPrompts{prompts};
    const auto layer = UnlockedBenchWallet(CopyOfBenchWallet(CardCount(state), "change-flow"));
    bool toOther = true;
    for (auto _ : state) {
        prompts.answerMessage(platform::PromptAnswer::Ok);
        const QString password = QString::fromUtf16(toOther ? kOtherPassword : kPassword);
        if (ChangePasswordFlow(*layer, CDataLayer::PasswordAlphanumeric, password) !=
            PasswordChangeResult::Changed) {
            state.SkipWithError("password change failed");
        }
        toOther = !toOther;
    }
}

// The same through the data layer alone: load all, set the password, save all, commit.
void ChangePasswordFlow_Floor(benchmark::State& state)
{
    ChangePasswordBackAndForth(
        state, *UnlockedBenchWallet(CopyOfBenchWallet(CardCount(state), "change-layer")));
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    using namespace bench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // The built-in icons, as the programs hold them from start-up on.
    QLibrary icons(QStringLiteral(VESSIK_PROGRAM_FOLDER "/libTolvane.so"));
    if (!icons.load()) {
        qFatal("cannot load the icon library: %s", qPrintable(icons.errorString()));
    }
    RegisterPair("DeviceTreeReload", DeviceTreeReload_Wallet, DeviceTreeReload_Floor);
    RegisterPair("DesktopTreeReload", DesktopTreeReload_Wallet, DesktopTreeReload_Floor);
    RegisterPair("CardListIcon", CardListIcon_Wallet, ListShowCards_Floor);
    RegisterPair("CardListIconFirst", CardListIconFirst_Wallet, ListShowCards_Floor);
    RegisterPair("CardListSmallIcon", CardListSmallIcon_Wallet, ListShowCards_Floor);
    RegisterPair("CardListList", CardListList_Wallet, ListShowCards_Floor);
    RegisterPair("CardListReport", CardListReport_Wallet, ListShowCards_Floor);
    RegisterPair("CategoryClick", CategoryClick_Wallet, CategoryClick_Floor);
    RegisterPair("FindFewMatching", FindFewMatching_Wallet, LoadFullCards_Floor);
    RegisterPair("FindAllMatching", FindAllMatching_Wallet, LoadFullCards_Floor);
    RegisterPair("FindAllMatchingDevice", FindAllMatchingDevice_Wallet, LoadFullCards_Floor);
    RegisterPair("ChangePasswordFlow", ChangePasswordFlow_Wallet, ChangePasswordFlow_Floor);
    return RunBenchmarks(argc, argv);
}
