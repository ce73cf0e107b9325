#pragma once

// The names of the wallet's MetaData rows.
namespace MetaDataName {
// The stored password verifier.
inline constexpr char Password[] = "pwd";
// Whether the password is a PIN ("1") or a text.
inline constexpr char PasswordType[] = "pwdType";
// The random identity of this wallet file.
inline constexpr char StoreId[] = "StoreId";
} // namespace MetaDataName
