/*
 * Builds, caches and copies the benchmark wallets. Build copies Default.ENU from the program
 * folder into a fresh temporary folder, sets kPassword, and fills it with kCategoryCount
 * categories and the requested cards in one transaction. TheBenchWallet keeps one Owner per card
 * count in a static map, so each size is built once and its folder is removed when the map is
 * destroyed at exit. CopyOfBenchWallet puts writable copies in that same folder. The password
 * helpers rewrite every category and card under a new password through the data layer alone.
 */
#include "BenchWallet.h"

#include "brennic/DataLayer.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {
namespace {

std::u16string Text(const std::string& ascii)
{
    // Widens each byte to one char16_t unit, which gives correct UTF-16 only for ASCII input.
    return std::u16string(ascii.begin(), ascii.end());
}

std::filesystem::path MakeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vessik-bench-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so on success pattern
    // holds the new folder's path.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create the benchmark folder");
    }
    return pattern;
}

std::string FirstTemplateId(CDataLayer& wallet)
{
    CTemplateList templates;
    if (!wallet.Load(&templates) || templates.GetCount() == 0) {
        throw std::runtime_error("Default.ENU holds no template");
    }
    const char16_t* id = templates.GetTemplate(0)->GetTemplateId();
    // Copies the null-terminated UTF-16 id into a std::string, converting each unit to char.
    return std::string(id, id + std::char_traits<char16_t>::length(id));
}

void Fill(CDataLayer& wallet, const std::string& templateId, int cardCount)
{
    CTransaction transaction(wallet);
    std::vector<long> categoryIds;
    for (int c = 0; c < kCategoryCount; ++c) {
        CCategory category;
        category.SetName(Text("Category " + std::to_string(c)).c_str());
        // Categories 0 to 19 get category id 0, and each later category c gets the id of the one
        // at index c % 20. For example, category 45 points at index 5, which gives 20 roots with 9
        // below each.
        category.SetCategoryId(c < 20 ? 0 : static_cast<int>(categoryIds[c % 20]));
        if (!wallet.Save(&category)) {
            throw std::runtime_error("category save failed");
        }
        // The id is read after Save, and later categories and cards point at it.
        categoryIds.push_back(category.GetId());
    }
    const std::u16string templ = Text(templateId);
    for (int n = 0; n < cardCount; ++n) {
        CCard card;
        // Cards go round-robin across the categories: card 205 lands in the category at index 5.
        card.SetCategoryId(static_cast<int>(categoryIds[n % kCategoryCount]));
        card.SetTemplateId(templ.c_str());
        card.SetName(Text("Card number " + std::to_string(n)).c_str());
        card.SetNotes(Text("Notes of card " + std::to_string(n) +
                           ": opened at the branch on the high street, ask for the manager.")
                          .c_str());
        for (int f = 1; f <= kValuesPerCard; ++f) {
            // Field f of card n gets "value f of n". For f = 8 these are the texts that the search
            // string "VALUE 8 OF 99" in DataLayerBench finds once case is folded.
            card.GetFields()->GetFieldById(f, 1)->SetValue(
                Text("value " + std::to_string(f) + " of " + std::to_string(n)).c_str());
        }
        if (!wallet.Save(&card)) {
            throw std::runtime_error("card save failed");
        }
    }
    // Every save shares the transaction opened at the top, so the whole fill is committed once.
    if (!transaction.Commit()) {
        throw std::runtime_error("commit failed");
    }
}

BenchWallet Build(int cardCount)
{
    BenchWallet result;
    result.cardCount = cardCount;
    result.folder = MakeFolder();
    result.path = result.folder / "bench.vk2";
    std::filesystem::copy_file(std::filesystem::path(VESSIK_PROGRAM_FOLDER) / "Default.ENU",
                               result.path);
    CDataLayer wallet;
    // A fresh copy of Default.ENU must connect as ConnectNoPassword. Any other result, or a failed
    // SetPassword, aborts the build.
    if (wallet.Connect(PathText(result.path).c_str()) != CDataLayer::ConnectNoPassword ||
        !wallet.SetPassword(CDataLayer::PasswordAlphanumeric, kPassword)) {
        throw std::runtime_error("cannot prepare the benchmark wallet");
    }
    // The card template id comes from the first template in the file and is kept with the wallet.
    result.templateId = FirstTemplateId(wallet);
    Fill(wallet, result.templateId, cardCount);
    return result;
}

struct Owner
{
    explicit Owner(int cardCount) : wallet(Build(cardCount)) {}
    // Removes the whole temporary folder, including every copy that CopyOfBenchWallet made in it.
    ~Owner() { std::filesystem::remove_all(wallet.folder); }
    // Copying is deleted so that only one Owner removes a given folder.
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    BenchWallet wallet;
};

std::vector<int> ParseSizes(const char* text)
{
    std::vector<int> sizes;
    std::istringstream list(text != nullptr ? text : "");
    std::string item;
    while (std::getline(list, item, ',')) {
        // atoi yields 0 for text it cannot read, so blanks, words and non-positive sizes are
        // dropped: "1000,x,-5,50000" gives {1000, 50000}.
        const int size = std::atoi(item.c_str());
        if (size > 0) {
            sizes.push_back(size);
        }
    }
    return sizes.empty() ? std::vector<int>{1'000, 10'000} : sizes;
}

} // namespace

const std::vector<int>& BenchSizes()
{
    // The static is initialised on the first call, so later changes to VESSIK_BENCH_SIZES have no
    // effect.
    static const std::vector<int> sizes = ParseSizes(std::getenv("VESSIK_BENCH_SIZES"));
    return sizes;
}

const BenchWallet& TheBenchWallet(int cardCount)
{
    static std::map<int, std::unique_ptr<Owner>> owners;
    // operator[] inserts an empty pointer on the first use of a card count, which the check below
    // then fills.
    auto& owner = owners[cardCount];
    if (!owner) {
        owner = std::make_unique<Owner>(cardCount);
    }
    return owner->wallet;
}

std::filesystem::path CopyOfBenchWallet(int cardCount, const std::string& name)
{
    const BenchWallet& wallet = TheBenchWallet(cardCount);
    const std::filesystem::path copy = wallet.folder / (name + ".vk2");
    // overwrite_existing lets a name be reused: a second copy under the same name replaces the
    // first and drops its changes.
    std::filesystem::copy_file(wallet.path, copy,
                               std::filesystem::copy_options::overwrite_existing);
    return copy;
}

std::u16string PathText(const std::filesystem::path& path)
{
    return path.u16string();
}

int CardCount(const benchmark::State& state)
{
    return static_cast<int>(state.range(0));
}

std::unique_ptr<CDataLayer> UnlockedBenchWallet(const std::filesystem::path& path)
{
    auto layer = std::make_unique<CDataLayer>();
    // Unlike the fresh file in Build, a built wallet has a password and must answer ConnectOk
    // before Authenticate.
    if (layer->Connect(PathText(path).c_str()) != CDataLayer::ConnectOk ||
        !layer->Authenticate(kPassword)) {
        throw std::runtime_error("cannot open the benchmark wallet");
    }
    return layer;
}

bool ChangePasswordThroughLayer(CDataLayer& layer, const char16_t* newPassword)
{
    CCategoryList categories;
    CCardList cards;
    // Everything is loaded before the transaction opens. The cards load in full (header flag 0)
    // from every category.
    if (!layer.Load(&categories, 0) || !layer.Load(&cards, 0, 0)) {
        return false;
    }
    CTransaction transaction(layer);
    bool saved = layer.SetPassword(CDataLayer::PasswordAlphanumeric, newPassword) != 0;
    for (int i = 0; i < categories.GetCount(); ++i) {
        // Save is placed first in the conjunction so that every object is still saved after an
        // earlier failure.
        saved = layer.Save(categories.GetCategory(i)) && saved;
    }
    for (int i = 0; i < cards.GetCount(); ++i) {
        saved = layer.Save(cards.GetCard(i)) && saved;
    }
    // Commit runs only when the password change and every save succeeded.
    return saved && transaction.Commit();
}

void ChangePasswordBackAndForth(benchmark::State& state, CDataLayer& layer)
{
    bool toOther = true;
    for (auto _ : state) {
        // Alternating keeps each iteration a real change, starting from kPassword. A failed
        // iteration is recorded, but the next one still flips the target.
        if (!ChangePasswordThroughLayer(layer, toOther ? kOtherPassword : kPassword)) {
            state.SkipWithError("password change failed");
        }
        toOther = !toOther;
    }
}

} // namespace bench
