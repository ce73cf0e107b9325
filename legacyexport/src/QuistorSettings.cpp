/*
 * Turns the configuration text of the legacy cipher into QuistorSettings, and finds and reads the
 * file that holds it. Parsing starts from the defaults and applies one "name = number" line at a
 * time through a table of known keys and their allowed ranges. It rejects the whole text at the
 * first bad line, so a partly applied result is never returned. LoadQuistorSettings wraps the
 * parse with checks on the file, and QuistorConfigPath picks that file from the environment or
 * from the folder of the loaded module.
 */
#include "QuistorSettings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace quistor {
namespace {

// Stand-in values: the earlier generation's own key, constants and guard number go into
// Quistor.conf (see README.md); these apply only to what the configuration leaves out.
constexpr QuistorSettings kDefaultQuistorSettings{
    .cipherKey = {0x3A7C91E4u, 0x5D02B86Fu, 0xC41E7A93u, 0x8F653D2Bu},
    .substitution = {.subtrahend = 0x1D35, .xorMask = 0x5AA5, .addend = 0x2C71},
    .guardNumber = 0x4B58E5A1,
};

// The header is skipped wherever it appears and is compared without regard to ASCII case; any
// other bracketed line has no "=" and fails.
constexpr std::string_view kSectionHeader = "[Quistor]";
constexpr const char* kConfigVariable = "QUISTOR_CONFIG";
constexpr const char* kConfigFileName = "Quistor.conf";

std::string_view Trim(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\r";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    // For "  ab \r", first is 2 and the last non-blank is 3, giving length 2 and "ab"; the result
    // views the input, which must outlive it.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool EqualsAsciiIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        // Only A to Z are folded, so non-ASCII bytes must match exactly.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// "0x" followed by hexadecimal digits, or decimal digits with an optional minus sign.
std::optional<std::int64_t> ParseNumber(std::string_view text)
{
    int base = 10;
    // The size test leaves a bare "0x" to the decimal path, where from_chars stops at "x" and the
    // end test below rejects it.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // from_chars accepts a minus sign in any base, so "0x-5" is refused here explicitly; a leading
    // plus sign is already an error, trailing text fails the end test, and text.empty() is tested
    // before text.front() is read.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty() ||
        (base == 16 && text.front() == '-')) {
        return std::nullopt;
    }
    return value;
}

// One configurable value: its canonical name, the inclusive range a parsed number must lie in, and
// the function that stores it.
struct SettingKey
{
    std::string_view name;
    std::int64_t minimum;
    std::int64_t maximum;
    void (*apply)(QuistorSettings&, std::int64_t);
};

// These ranges fit the 32-bit key words and the 16-bit substitution constants, so the stores below
// never lose bits.
constexpr std::int64_t kWord = 0xFFFFFFFF;
constexpr std::int64_t kUnit = 0xFFFF;

constexpr std::array<SettingKey, 8> kSettingKeys{{
    {"CipherKey0", 0, kWord, [](QuistorSettings& s, std::int64_t v) { s.cipherKey[0] = v; }},
    {"CipherKey1", 0, kWord, [](QuistorSettings& s, std::int64_t v) { s.cipherKey[1] = v; }},
    {"CipherKey2", 0, kWord, [](QuistorSettings& s, std::int64_t v) { s.cipherKey[2] = v; }},
    {"CipherKey3", 0, kWord, [](QuistorSettings& s, std::int64_t v) { s.cipherKey[3] = v; }},
    {"SubstitutionSubtrahend", 0, kUnit,
     [](QuistorSettings& s, std::int64_t v) { s.substitution.subtrahend = v; }},
    {"SubstitutionXorMask", 0, kUnit,
     [](QuistorSettings& s, std::int64_t v) { s.substitution.xorMask = v; }},
    {"SubstitutionAddend", 0, kUnit,
     [](QuistorSettings& s, std::int64_t v) { s.substitution.addend = v; }},
    // Signed in decimal; hexadecimal gives the bit pattern.
    {"GuardNumber", INT32_MIN, kWord,
     [](QuistorSettings& s, std::int64_t v) {
         // Going through uint32 keeps the bit pattern: 0xFFFFFFFF and -1 both store -1.
         s.guardNumber = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
     }},
}};

} // namespace

const QuistorSettings& DefaultQuistorSettings()
{
    return kDefaultQuistorSettings;
}

std::optional<QuistorSettings> ParseQuistorSettings(std::string_view text)
{
    QuistorSettings settings = kDefaultQuistorSettings;
    // Holds the table's own names, so "cipherkey0" after "CipherKey0" counts as a repeat; the
    // views stay valid because the table is static.
    std::set<std::string_view> seen;
    std::istringstream lines{std::string(text)};
    for (std::string rawLine; std::getline(lines, rawLine);) {
        const std::string_view line = Trim(rawLine);
        // Comment markers count only at the start of a trimmed line; "x = 1 # note" fails because
        // its value is not a number.
        if (line.empty() || line.front() == '#' || line.front() == ';' ||
            EqualsAsciiIgnoringCase(line, kSectionHeader)) {
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view name = Trim(line.substr(0, equals));
        const auto key = std::ranges::find_if(kSettingKeys, [name](const SettingKey& k) {
            return EqualsAsciiIgnoringCase(k.name, name);
        });
        const auto value = ParseNumber(Trim(line.substr(equals + 1)));
        // The key, repeat, number and range checks all come before apply, and any failure discards
        // the whole result.
        if (key == kSettingKeys.end() || !seen.insert(key->name).second || !value ||
            *value < key->minimum || *value > key->maximum) {
            return std::nullopt;
        }
        key->apply(settings, *value);
    }
    return settings;
}

std::optional<QuistorSettings> LoadQuistorSettings(const std::filesystem::path& file)
{
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    // An absent file is tested before the error code and gives the defaults rather than a failure.
    if (status.type() == std::filesystem::file_type::not_found) {
        return kDefaultQuistorSettings;
    }
    // status follows links, so a link to a regular file is accepted, while a folder or any other
    // file type fails.
    if (error || status.type() != std::filesystem::file_type::regular) {
        return std::nullopt;
    }
    try {
        std::ifstream stream(file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(stream), {}};
        // An unopened stream reads as empty text, which would parse to the defaults; this check
        // makes it fail instead.
        if (!stream.is_open() || stream.bad()) {
            return std::nullopt;
        }
        return ParseQuistorSettings(text);
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

std::optional<std::filesystem::path> QuistorConfigPath()
{
    // An empty variable counts as unset.
    if (const char* configured = std::getenv(kConfigVariable); configured && *configured) {
        return configured;
    }
    Dl_info module{};
    // dladdr on this function names the executable or shared library that contains it.
    if (dladdr(reinterpret_cast<const void*>(&QuistorConfigPath), &module) == 0 ||
        module.dli_fname == nullptr || *module.dli_fname == '\0') {
        return std::nullopt;
    }
    std::error_code error;
    // dli_fname can be relative, so it is resolved against the current working directory.
    const auto modulePath = std::filesystem::absolute(module.dli_fname, error);
    if (error) {
        return std::nullopt;
    }
    return modulePath.lexically_normal().parent_path() / kConfigFileName;
}

} // namespace quistor
