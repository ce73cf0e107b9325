// The data layer over the benchmark wallets, each operation beside its floor.

#include "BenchRegistry.h"
#include "BenchWallet.h"
#include "IndexCheckBench.h"
#include "RawFloor.h"
#include "VerifierCheckBench.h"
#include "brennic/DataLayer.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace bench {
namespace {

// The benchmark's texts are ASCII.
std::u16string Utf16(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

void OpenAuthenticate_Wallet(benchmark::State& state)
{
    const auto& wallet = TheBenchWallet(CardCount(state));
    for (auto _ : state) {
        CDataLayer layer;
        // The results are not checked; DoNotOptimize only keeps the calls from being dropped.
        benchmark::DoNotOptimize(layer.Connect(PathText(wallet.path).c_str()));
        benchmark::DoNotOptimize(layer.Authenticate(kPassword));
    }
}

void OpenAuthenticate_Floor(benchmark::State& state)
{
    const auto& wallet = TheBenchWallet(CardCount(state));
    for (auto _ : state) {
        // The floor opens the file and checks the UTF-8 form of the same password.
        benchmark::DoNotOptimize(OpenAndCheckPassword(wallet.path, kUtf8Password));
    }
}

void LoadCardHeaders_Wallet(benchmark::State& state)
{
    // The connection is opened and unlocked once, outside the timed loop, so only the loads are
    // measured.
    const auto wallet = UnlockedBenchWallet(TheBenchWallet(CardCount(state)).path);
    for (auto _ : state) {
        CCardList cards;
        // Header flag 1 loads headers only. Both a failed load and a card count other than the
        // run's argument mark the run with an error.
        if (wallet->Load(&cards, 1, 0) != 1 || cards.GetCount() != CardCount(state)) {
            state.SkipWithError("wrong card count");
        }
    }
}

void LoadCardHeaders_Floor(benchmark::State& state)
{
    RawConnection db(TheBenchWallet(CardCount(state)).path);
    // The key is derived once from the UTF-8 password, and each iteration only reads the headers
    // again.
    RawCardReader reader(db, KeyOf(kUtf8Password));
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.headers());
    }
}

void LoadFullCards_Wallet(benchmark::State& state)
{
    const auto wallet = UnlockedBenchWallet(TheBenchWallet(CardCount(state)).path);
    for (auto _ : state) {
        CCardList cards;
        // Header flag 0 loads every card in full, with notes and field values.
        if (wallet->Load(&cards, 0, 0) != 1 || cards.GetCount() != CardCount(state)) {
            state.SkipWithError("wrong card count");
        }
    }
}

void LoadFullCards_Floor(benchmark::State& state)
{
    RawConnection db(TheBenchWallet(CardCount(state)).path);
    RawCardReader reader(db, KeyOf(kUtf8Password));
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.fullCards());
    }
}

// One card with many value rows (a damaged or generated wallet): loading it must stay linear
// in its rows.
constexpr int kWideCardValues = 40'000;

// A copy of a benchmark wallet whose first card holds kWideCardValues values; its card id.
std::filesystem::path WideCardWallet(int cardCount, const std::string& name, long long& cardId)
{
    // The wide card goes into a private copy, so the shared wallet keeps kValuesPerCard values per
    // card.
    const auto path = CopyOfBenchWallet(cardCount, name);
    RawConnection db(path);
    const Key key = KeyOf(kUtf8Password);
    cardId = RawCardReader(db, key).headers().front().id;
    RawCipher cipher(key);
    RawStatement insert(db, "INSERT INTO CardData (Card_Id, Field_Id, Value) VALUES (?, ?, ?)");
    std::string value;
    // One explicit transaction around the 40,000 inserts avoids an SQLite commit for each row.
    db.exec("BEGIN");
    // Field ids 1000 to 40999 lie above the ids 1 to kValuesPerCard used by the fill, so every
    // inserted row is an extra field.
    for (int field = 1000; field < 1000 + kWideCardValues; ++field) {
        // Values are encrypted under the wallet's own key, so the data layer can decrypt them when
        // it loads the card.
        cipher.encrypt("value " + std::to_string(field), value);
        sqlite3_bind_int64(insert.get(), 1, cardId);
        sqlite3_bind_int(insert.get(), 2, field);
        // SQLITE_TRANSIENT makes SQLite copy the text, because value is overwritten on the next
        // pass.
        sqlite3_bind_text(insert.get(), 3, value.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert.get());
        // The reset lets the same prepared statement insert the next row.
        sqlite3_reset(insert.get());
    }
    db.exec("COMMIT");
    return path;
}

void LoadWideCard_Wallet(benchmark::State& state)
{
    long long cardId = 0;
    const auto wallet =
        UnlockedBenchWallet(WideCardWallet(CardCount(state), "wide-wallet", cardId));
    for (auto _ : state) {
        CCard card;
        card.SetId(static_cast<long>(cardId));
        // Header flag 0 loads the card with all of its value rows, which is the load that must
        // stay linear.
        if (!wallet->Load(&card, 0)) {
            state.SkipWithError("load failed");
        }
    }
}

void LoadWideCard_Floor(benchmark::State& state)
{
    long long cardId = 0;
    RawConnection db(WideCardWallet(CardCount(state), "wide-floor", cardId));
    RawCipher cipher(KeyOf(kUtf8Password));
    RawStatement rows(db, "SELECT Field_Id, Value FROM CardData WHERE Card_Id = ?");
    for (auto _ : state) {
        sqlite3_bind_int64(rows.get(), 1, cardId);
        std::vector<std::pair<int, std::string>> values;
        while (sqlite3_step(rows.get()) == SQLITE_ROW) {
            auto& [field, value] = values.emplace_back();
            field = sqlite3_column_int(rows.get(), 0);
            // The length comes from sqlite3_column_bytes, so decrypt does not rely on a
            // terminator.
            cipher.decrypt(sqlite3_column_text(rows.get(), 1), sqlite3_column_bytes(rows.get(), 1),
                           value);
        }
        // Resetting after the last row lets the next iteration step the same prepared statement
        // from the start.
        sqlite3_reset(rows.get());
        benchmark::DoNotOptimize(values);
    }
}

// Folded, it is the start of "value 8 of N" for every card N whose number starts with 99. With
// 1,000 cards these are card 99 and cards 990 to 999, 11 in all.
const std::u16string kSearchText = u"VALUE 8 OF 99";

void SearchAllCards_Wallet(benchmark::State& state)
{
    const auto wallet = UnlockedBenchWallet(TheBenchWallet(CardCount(state)).path);
    CCardList cards;
    // The cards are loaded once before timing, so the loop measures only the search over objects
    // already in memory.
    if (wallet->Load(&cards, 0, 0) != 1) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < cards.GetCount(); ++i) {
            hits += cards.GetCard(i)->Search(kSearchText.c_str(), 1);
        }
        benchmark::DoNotOptimize(hits);
    }
}

// The same texts as UTF-16 strings, each folded by the search's own rule into one reused
// buffer before the substring test.
void SearchAllCards_Floor(benchmark::State& state)
{
    RawConnection db(TheBenchWallet(CardCount(state)).path);
    RawCardReader reader(db, KeyOf(kUtf8Password));
    std::vector<std::vector<std::u16string>> cards;
    for (const RawCard& card : reader.fullCards()) {
        // Each card's name, notes and values are widened once before timing, so the loop measures
        // only folding and matching.
        std::vector<std::u16string> texts{Utf16(card.name), Utf16(card.notes)};
        for (const std::string& value : card.values) {
            texts.push_back(Utf16(value));
        }
        cards.push_back(std::move(texts));
    }
    std::u16string needle = kSearchText;
    FoldCase(needle);
    std::u16string folded;
    for (auto _ : state) {
        int hits = 0;
        for (const auto& texts : cards) {
            for (const std::u16string& text : texts) {
                // Assigning into one buffer reuses its storage once it is large enough, instead of
                // allocating for each text.
                folded.assign(text);
                FoldCase(folded);
                if (folded.find(needle) != std::u16string::npos) {
                    ++hits;
                    // The search stops at the card's first matching text, so each card counts at
                    // most once.
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(hits);
    }
}

void SaveOneCard_Wallet(benchmark::State& state)
{
    const auto wallet = UnlockedBenchWallet(CopyOfBenchWallet(CardCount(state), "save-wallet"));
    CCard card;
    // The floor takes the middle card by index CardCount / 2 - 1. With 1,000 cards that is id 500
    // here and index 499 there.
    card.SetId(CardCount(state) / 2);
    if (wallet->Load(&card, 0) != 1) {
        state.SkipWithError("load failed");
        return;
    }
    // The name changes at every save, as an edit does: a save of what is stored already
    // leaves every page as it was and would measure nothing written.
    const std::u16string names[] = {card.GetName(), Utf16("Renamed card")};
    bool renamed = false;
    for (auto _ : state) {
        renamed = !renamed;
        card.SetName(names[renamed ? 1 : 0].c_str());
        card.SetDirty(1);
        if (!wallet->Save(&card)) {
            state.SkipWithError("save failed");
        }
    }
}

void SaveOneCard_Floor(benchmark::State& state)
{
    RawConnection db(CopyOfBenchWallet(CardCount(state), "save-floor"));
    const Key key = KeyOf(kUtf8Password);
    RawCardReader reader(db, key);
    // The middle card is copied out of the full load. With 1,000 cards this is index 499.
    RawCard card = reader.fullCards()[static_cast<size_t>(CardCount(state) / 2 - 1)];
    RawCardWriter writer(db);
    RawCipher cipher(key);
    const std::string names[] = {card.name, "Renamed card"};
    bool renamed = false;
    for (auto _ : state) {
        renamed = !renamed;
        // The name alternates as on the wallet side, so both sides write a changed card each time.
        card.name = names[renamed ? 1 : 0];
        writer.writeCard(cipher, card);
    }
}

// Load all, set the new password, save all, in one transaction, committed; every other
// iteration goes back to the first password.
void ChangePassword_Wallet(benchmark::State& state)
{
    // The temporary unique_ptr keeps the connection open until ChangePasswordBackAndForth returns.
    ChangePasswordBackAndForth(
        state, *UnlockedBenchWallet(CopyOfBenchWallet(CardCount(state), "change-wallet")));
}

// Every encrypted column rewritten where it lies under the other key, in one transaction.
void ChangePassword_Floor(benchmark::State& state)
{
    RawConnection db(CopyOfBenchWallet(CardCount(state), "change-floor"));
    RawCipher first(KeyOf(kUtf8Password));
    RawCipher other(KeyOf(kUtf8OtherPassword));
    RawInPlaceReencryptor reencryptor(db);
    bool toOther = true;
    for (auto _ : state) {
        // Each pass decrypts with the key that the previous pass encrypted with, starting from
        // kPassword's key.
        if (toOther) {
            reencryptor.reencryptAll(first, other);
        } else {
            reencryptor.reencryptAll(other, first);
        }
        toOther = !toOther;
    }
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    using namespace bench;
    // Each pair registers Name/Wallet/N and Name/Floor/N for every size in BenchSizes.
    RegisterPair("OpenAuthenticate", OpenAuthenticate_Wallet, OpenAuthenticate_Floor);
    RegisterPair("LoadCardHeaders", LoadCardHeaders_Wallet, LoadCardHeaders_Floor);
    RegisterPair("LoadFullCards", LoadFullCards_Wallet, LoadFullCards_Floor);
    RegisterPair("LoadWideCard", LoadWideCard_Wallet, LoadWideCard_Floor);
    RegisterPair("SearchAllCards", SearchAllCards_Wallet, SearchAllCards_Floor);
    RegisterPair("SaveOneCard", SaveOneCard_Wallet, SaveOneCard_Floor);
    RegisterPair("ChangePassword", ChangePassword_Wallet, ChangePassword_Floor);
    // The index and verifier checks use the full load of every card (LoadFullCards_Wallet) as
    // their floor.
    RegisterIndexCheckBench(LoadFullCards_Wallet);
    RegisterVerifierCheckBench(LoadFullCards_Wallet);
    // RunBenchmarks parses the benchmark flags, and an unrecognised flag gives exit code 1.
    return RunBenchmarks(argc, argv);
}
