#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace quistor {

// The three 16-bit constants of the legacy character substitution.
struct SubstitutionConstants
{
    std::uint16_t subtrahend = 0;
    std::uint16_t xorMask = 0;
    std::uint16_t addend = 0;

    bool operator==(const SubstitutionConstants&) const = default;
};

// The values the earlier generation fixed in its program, kept as settings of the library.
struct QuistorSettings
{
    std::array<std::uint32_t, 4> cipherKey{};
    SubstitutionConstants substitution;
    std::int32_t guardNumber = 0;

    bool operator==(const QuistorSettings&) const = default;
};

// The values used for every setting that the configuration does not give.
const QuistorSettings& DefaultQuistorSettings();

// Parses the configuration text over the defaults; nullopt when a line is malformed, names an
// unknown setting, repeats one, or holds a value out of range.
std::optional<QuistorSettings> ParseQuistorSettings(std::string_view text);

// Reads the configuration file; an absent file gives the defaults, an unreadable or malformed
// one nullopt.
std::optional<QuistorSettings> LoadQuistorSettings(const std::filesystem::path& file);

// $QUISTOR_CONFIG when set, else Quistor.conf in the folder of the module holding this code;
// nullopt when that folder cannot be told.
std::optional<std::filesystem::path> QuistorConfigPath();

} // namespace quistor
