// The data layer over a 10,000-card wallet, each operation beside its floor.

#include "BenchWallet.h"
#include "RatioReporter.h"
#include "RawFloor.h"
#include "brennic/DataLayer.h"

#include <benchmark/benchmark.h>
#include <cwctype>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace bench {
namespace {

const std::string kUtf8Password = "bench password 1";

// The benchmark's texts are ASCII.
std::u16string Utf16(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// An authenticated connection to the shared benchmark wallet.
class OpenWallet
{
public:
    explicit OpenWallet(const std::filesystem::path& path)
    {
        if (m_layer.Connect(PathText(path).c_str()) != CDataLayer::ConnectOk ||
            !m_layer.Authenticate(kPassword)) {
            throw std::runtime_error("cannot open the benchmark wallet");
        }
    }
    CDataLayer& layer() { return m_layer; }

private:
    CDataLayer m_layer;
};

void OpenAuthenticate_Wallet(benchmark::State& state)
{
    const auto& wallet = TheBenchWallet();
    for (auto _ : state) {
        CDataLayer layer;
        benchmark::DoNotOptimize(layer.Connect(PathText(wallet.path).c_str()));
        benchmark::DoNotOptimize(layer.Authenticate(kPassword));
    }
}

void OpenAuthenticate_Floor(benchmark::State& state)
{
    const auto& wallet = TheBenchWallet();
    for (auto _ : state) {
        benchmark::DoNotOptimize(OpenAndCheckPassword(wallet.path, kUtf8Password));
    }
}

void LoadCardHeaders_Wallet(benchmark::State& state)
{
    OpenWallet wallet(TheBenchWallet().path);
    for (auto _ : state) {
        CCardList cards;
        wallet.layer().Load(&cards, 1, 0);
        if (cards.GetCount() != kCardCount) {
            state.SkipWithError("wrong card count");
        }
    }
}

void LoadCardHeaders_Floor(benchmark::State& state)
{
    RawConnection db(TheBenchWallet().path);
    const Key key = KeyOf(kUtf8Password);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadCardHeaders(db, key));
    }
}

void LoadFullCards_Wallet(benchmark::State& state)
{
    OpenWallet wallet(TheBenchWallet().path);
    for (auto _ : state) {
        CCardList cards;
        wallet.layer().Load(&cards, 0, 0);
        benchmark::DoNotOptimize(cards.GetCount());
    }
}

void LoadFullCards_Floor(benchmark::State& state)
{
    RawConnection db(TheBenchWallet().path);
    const Key key = KeyOf(kUtf8Password);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadFullCards(db, key));
    }
}

// One card with many value rows (a damaged or generated wallet): loading it must stay linear
// in its rows.
constexpr int kWideCardValues = 40'000;

// A copy of the benchmark wallet whose first card holds kWideCardValues values; its card id.
std::filesystem::path WideCardWallet(const std::string& name, long long& cardId)
{
    const auto path = CopyOfBenchWallet(name);
    RawConnection db(path);
    const Key key = KeyOf(kUtf8Password);
    cardId = ReadCardHeaders(db, key).front().id;
    db.exec("BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "INSERT INTO CardData (Card_Id, Field_Id, Value) VALUES (?, ?, ?)", -1,
                       &insert, nullptr);
    for (int field = 1000; field < 1000 + kWideCardValues; ++field) {
        const std::string value = EncryptValue(key, "value " + std::to_string(field));
        sqlite3_bind_int64(insert, 1, cardId);
        sqlite3_bind_int(insert, 2, field);
        sqlite3_bind_text(insert, 3, value.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    db.exec("COMMIT");
    return path;
}

void LoadWideCard_Wallet(benchmark::State& state)
{
    long long cardId = 0;
    OpenWallet wallet(WideCardWallet("wide-wallet", cardId));
    for (auto _ : state) {
        CCard card;
        card.SetId(static_cast<long>(cardId));
        if (!wallet.layer().Load(&card, 0)) {
            state.SkipWithError("load failed");
        }
    }
}

void LoadWideCard_Floor(benchmark::State& state)
{
    long long cardId = 0;
    RawConnection db(WideCardWallet("wide-floor", cardId));
    const Key key = KeyOf(kUtf8Password);
    for (auto _ : state) {
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(db.handle(), "SELECT Field_Id, Value FROM CardData WHERE Card_Id = ?",
                           -1, &rows, nullptr);
        sqlite3_bind_int64(rows, 1, cardId);
        std::vector<std::pair<int, std::string>> values;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            values.emplace_back(
                sqlite3_column_int(rows, 0),
                DecryptValue(key, sqlite3_column_text(rows, 1), sqlite3_column_bytes(rows, 1)));
        }
        sqlite3_finalize(rows);
        benchmark::DoNotOptimize(values);
    }
}

void SearchAllCards_Wallet(benchmark::State& state)
{
    OpenWallet wallet(TheBenchWallet().path);
    CCardList cards;
    wallet.layer().Load(&cards, 0, 0);
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < cards.GetCount(); ++i) {
            hits += cards.GetCard(i)->Search(u"VALUE 8 OF 99", 1);
        }
        benchmark::DoNotOptimize(hits);
    }
}

// The same texts as UTF-16 strings, each copied and upper-cased before the substring
// test, as a case-insensitive search must.
void SearchAllCards_Floor(benchmark::State& state)
{
    RawConnection db(TheBenchWallet().path);
    std::vector<std::vector<std::u16string>> cards;
    for (const RawCard& card : ReadFullCards(db, KeyOf(kUtf8Password))) {
        std::vector<std::u16string> texts{Utf16(card.name), Utf16(card.notes)};
        for (const std::string& value : card.values) {
            texts.push_back(Utf16(value));
        }
        cards.push_back(std::move(texts));
    }
    const std::u16string needle = u"VALUE 8 OF 99";
    for (auto _ : state) {
        int hits = 0;
        for (const auto& texts : cards) {
            for (const std::u16string& text : texts) {
                std::u16string folded = text;
                for (char16_t& c : folded) {
                    c = static_cast<char16_t>(std::towupper(c));
                }
                if (folded.find(needle) != std::u16string::npos) {
                    ++hits;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(hits);
    }
}

void SaveOneCard_Wallet(benchmark::State& state)
{
    OpenWallet wallet(CopyOfBenchWallet("save-wallet"));
    CCard card;
    card.SetId(kCardCount / 2);
    wallet.layer().Load(&card, 0);
    for (auto _ : state) {
        card.SetDirty(1);
        if (!wallet.layer().Save(&card)) {
            state.SkipWithError("save failed");
        }
    }
}

void SaveOneCard_Floor(benchmark::State& state)
{
    const auto path = CopyOfBenchWallet("save-floor");
    RawConnection db(path);
    const Key key = KeyOf(kUtf8Password);
    RawCard card = ReadFullCards(db, key)[kCardCount / 2 - 1];
    for (auto _ : state) {
        WriteCard(db, key, card);
    }
}

// Load all, set the new password, save all, in one transaction; rolled back so that
// every iteration starts from the same wallet.
void ChangePassword_Wallet(benchmark::State& state)
{
    OpenWallet wallet(CopyOfBenchWallet("change-wallet"));
    CDataLayer& layer = wallet.layer();
    for (auto _ : state) {
        const CDataLayer::KeyState oldKey = layer.SaveKeyState();
        CCategoryList categories;
        CCardList cards;
        layer.Load(&categories, 0);
        layer.Load(&cards, 0, 0);
        CTransaction transaction(layer);
        layer.SetPassword(CDataLayer::PasswordAlphanumeric, u"another password");
        for (int i = 0; i < categories.GetCount(); ++i) {
            layer.Save(categories.GetCategory(i));
        }
        for (int i = 0; i < cards.GetCount(); ++i) {
            layer.Save(cards.GetCard(i));
        }
        transaction.Rollback();
        layer.RestoreKeyState(oldKey);
    }
}

void ChangePassword_Floor(benchmark::State& state)
{
    const auto path = CopyOfBenchWallet("change-floor");
    RawConnection db(path);
    const Key oldKey = KeyOf(kUtf8Password);
    const Key newKey = KeyOf("another password");
    for (auto _ : state) {
        ReencryptAll(db, oldKey, newKey);
    }
}

} // namespace
} // namespace bench

#define VESSIK_PAIR(name)                                                                          \
    BENCHMARK(bench::name##_Wallet)->Name(#name "/Wallet")->Unit(benchmark::kMillisecond);         \
    BENCHMARK(bench::name##_Floor)->Name(#name "/Floor")->Unit(benchmark::kMillisecond)

VESSIK_PAIR(OpenAuthenticate);
VESSIK_PAIR(LoadCardHeaders);
VESSIK_PAIR(LoadFullCards);
VESSIK_PAIR(LoadWideCard);
VESSIK_PAIR(SearchAllCards);
VESSIK_PAIR(SaveOneCard);
VESSIK_PAIR(ChangePassword);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
