#pragma once

// The fuzzed entry points: each takes any bytes as outside input and must return without
// a crash, a hang, a leak or undefined behaviour. The libFuzzer programs call them, and the
// ordinary test build replays the inputs kept in fuzz/corpus through them.

#include <cstddef>
#include <cstdint>

namespace vessik::fuzz {

// The bytes as a wallet file: connect, log in with kWalletPassword, load everything.
void WalletImage(const std::uint8_t* data, std::size_t size);
// The first 16 bytes as a value key, the rest as stored text: Base64 decoding and value
// decryption.
void ValueDecryption(const std::uint8_t* data, std::size_t size);
// The bytes as an icon file: its directory and every image in it.
void IconFile(const std::uint8_t* data, std::size_t size);
// The bytes as the stream of an earlier-generation wallet.
void LegacyWallet(const std::uint8_t* data, std::size_t size);

// The password of the seed wallets WalletImage starts from.
inline constexpr char16_t kWalletPassword[] = u"fuzz password";

} // namespace vessik::fuzz
