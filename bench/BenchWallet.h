#pragma once

// The benchmark wallet: a copy of Default.ENU filled with 10,000 cards in 200
// categories, each card with notes and eight field values, made once per run.

#include <filesystem>
#include <string>

namespace bench {

inline constexpr int kCategoryCount = 200;
inline constexpr int kCardCount = 10'000;
inline constexpr int kValuesPerCard = 8;
inline constexpr const char16_t* kPassword = u"bench password 1";

struct BenchWallet
{
    std::filesystem::path folder;
    std::filesystem::path path;
    std::string templateId;
};

// Builds the wallet on first use; later calls return the same one.
const BenchWallet& TheBenchWallet();

// A fresh copy of the benchmark wallet that a benchmark may change.
std::filesystem::path CopyOfBenchWallet(const std::string& name);

std::u16string PathText(const std::filesystem::path& path);

} // namespace bench
