#pragma once

// The exports of Harbel, the import and export library that the desktop edition loads by
// file name for each use. Each takes one pointer and returns a 32-bit result; 0 means that
// nothing was done. The caller owns every object it passes.

#include <cstdint>

#define HARBEL_EXPORT __attribute__((visibility("default")))

namespace harbel::exports {

// The library's file name in the program folder.
inline constexpr char16_t kLibraryFileName[] = u"libHarbel.so";

inline constexpr char kDoImportExport[] = "DoImportExport";
inline constexpr char kImportTemplate[] = "ImportTemplate";
inline constexpr char kExportTemplate[] = "ExportTemplate";
inline constexpr char kSqlite3Upgrade[] = "Sqlite3Upgrade";

extern "C" {

// Imports into or exports from the open wallet (a CDataLayer). Non-zero: the wallet's
// content may have changed.
HARBEL_EXPORT std::int32_t DoImportExport(void* wallet);

// Fills a new, empty CTemplate (identifier, name, icon, fields) from a file the user
// chooses. Non-zero: the template was filled.
HARBEL_EXPORT std::int32_t ImportTemplate(void* templ);

// Writes a CTemplate loaded with its fields to a file the user chooses. The result is not
// used.
HARBEL_EXPORT std::int32_t ExportTemplate(void* templ);

// Upgrades the wallet file of the older database format at the zero-terminated path in
// place. Non-zero: the file is now in the current format.
HARBEL_EXPORT std::int32_t Sqlite3Upgrade(const char16_t* walletPath);

} // extern "C"

} // namespace harbel::exports
