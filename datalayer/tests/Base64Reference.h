#pragma once

// An independent decoder of the wallet's lenient Base64, for tests of the fast one.

#include <algorithm>
#include <string>
#include <vector>

namespace brennic::testing {

// The decoding rules applied literally, character by character: the dropped characters
// go first, then every group of four kept ones is joined, then the trailing ones.
inline std::vector<unsigned char> ReferenceBase64Decode(const std::string& text)
{
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<int> values;
    for (const char character : text) {
        const auto code = static_cast<unsigned char>(character);
        if ((code >= 7 && code <= 13) || code == 32) {
            continue;
        }
        const auto ascii = static_cast<char>(code & 0x7F);
        const std::size_t index = alphabet.find(ascii);
        values.push_back(ascii == '=' ? -1 : index == std::string::npos ? 254 : int(index));
    }
    std::vector<unsigned char> bytes;
    for (std::size_t group = 0; group < values.size(); group += 4) {
        const std::size_t kept = std::min<std::size_t>(4, values.size() - group);
        int v[4] = {};
        for (std::size_t i = 0; i < kept; ++i) {
            const int value = values[group + i];
            // A pad is zero bits, but 255 in the first two places of a whole group.
            v[i] = value != -1 ? value : (kept == 4 && i < 2 ? 255 : 0);
        }
        const unsigned char joined[3] = {
            static_cast<unsigned char>((v[0] << 2) | ((v[1] >> 4) & 3)),
            static_cast<unsigned char>((v[1] << 4) | ((v[2] >> 2) & 15)),
            static_cast<unsigned char>((v[2] << 6) | (v[3] & 63))};
        bytes.insert(bytes.end(), joined, joined + (kept == 4 ? 3 : kept));
    }
    return bytes;
}

} // namespace brennic::testing
