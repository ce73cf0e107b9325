#pragma once

// The benchmark wallets: copies of Default.ENU filled with 1,000, 10,000 or 50,000 cards in
// 200 categories, each card with notes and eight field values, each made once per run on
// first use.

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CDataLayer;

namespace bench {

inline constexpr int kCategoryCount = 200;
inline constexpr int kValuesPerCard = 8;
inline constexpr const char16_t* kPassword = u"bench password 1";
inline constexpr const char* kUtf8Password = "bench password 1";
inline constexpr const char16_t* kOtherPassword = u"another password";
inline constexpr const char* kUtf8OtherPassword = "another password";

struct BenchWallet
{
    int cardCount = 0;
    std::filesystem::path folder;
    std::filesystem::path path;
    std::string templateId;
};

// The card counts of this run: VESSIK_BENCH_SIZES, a comma-separated list (for instance
// "1000,10000,50000"), else 1,000 and 10,000 so that a quick run stays quick.
const std::vector<int>& BenchSizes();

// The wallet of cardCount cards, built on first use; later calls return the same one.
const BenchWallet& TheBenchWallet(int cardCount);

// A fresh copy of that wallet that a benchmark may change.
std::filesystem::path CopyOfBenchWallet(int cardCount, const std::string& name);

std::u16string PathText(const std::filesystem::path& path);

// The card count a benchmark runs with: its argument.
int CardCount(const benchmark::State& state);

// A connection to the wallet at path, logged in with kPassword; throws when it does not open.
std::unique_ptr<CDataLayer> UnlockedBenchWallet(const std::filesystem::path& path);

// A password change through the data layer alone: every category and card loaded, the
// new password set and everything saved again, in one transaction. False when a step failed.
bool ChangePasswordThroughLayer(CDataLayer& layer, const char16_t* newPassword);

// Changes the password through the data layer alone once per iteration, to kOtherPassword and
// back to kPassword in turn.
void ChangePasswordBackAndForth(benchmark::State& state, CDataLayer& layer);

} // namespace bench
