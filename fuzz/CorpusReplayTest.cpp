// Replays the inputs the fuzzers kept (each once made an entry point crash, hang or
// misbehave) through the same entry points, so that the ordinary and sanitized test runs
// keep them fixed without a fuzzing compiler.

#include "FuzzEntries.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace vessik::fuzz {
namespace {

struct Target
{
    const char* name;
    void (*entry)(const std::uint8_t*, std::size_t);
};

std::ostream& operator<<(std::ostream& out, const Target& target)
{
    return out << target.name;
}

const Target kTargets[] = {
    {"wallet_image", WalletImage},
    {"value_decryption", ValueDecryption},
    {"icon_file", IconFile},
    {"legacy_wallet", LegacyWallet},
};

class CorpusReplayTest : public ::testing::TestWithParam<Target>
{
};

TEST_P(CorpusReplayTest, EveryKeptInputRunsCleanly)
{
    const std::filesystem::path folder =
        std::filesystem::path(VESSIK_SOURCE_DIR) / "fuzz" / "corpus" / GetParam().name;
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            inputs.push_back(entry.path());
        }
    }
    ASSERT_FALSE(inputs.empty()) << "no kept inputs in " << folder;
    for (const std::filesystem::path& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        std::ifstream in(input, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        GetParam().entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplayTest, ::testing::ValuesIn(kTargets),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace vessik::fuzz
