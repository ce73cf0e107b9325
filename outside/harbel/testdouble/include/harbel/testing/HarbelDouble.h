#pragma once

// A stand-in for Harbel that tests load as libHarbel.so from a program folder of their own.
// It imports the template a test scripted, adds a category on import and export, and
// records what it was given. A test keeps the library loaded while it reads or scripts the
// double's state (HarbelDoubleState), so the state outlives each use of the binding.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace harbel::testing {

struct DoubleField
{
    int id = 0;
    std::u16string name;
    int type = 0;
};

// A template as the double imports or saw it exported.
struct DoubleTemplate
{
    std::u16string templateId;
    std::u16string name;
    int iconId = 0;
    std::vector<DoubleField> fields;
};

struct DoubleState
{
    // ImportTemplate fills the template it is given with this one and returns 1; without a
    // scripted template it returns 0, as when the user cancels.
    bool importScripted = false;
    DoubleTemplate imported;
    int importCalls = 0;
    // Called as ImportTemplate returns, while the caller still holds the library.
    std::function<void()> afterImport;

    // DoImportExport adds a top-level category of this name to the wallet and returns 1
    // when that was saved.
    std::u16string importedCategoryName = u"Imported";
    int importExportCalls = 0;

    std::vector<DoubleTemplate> exported;

    // Sqlite3Upgrade records the path and returns this result.
    std::int32_t upgradeResult = 1;
    std::vector<std::u16string> upgradedPaths;
};

inline constexpr char kStateExport[] = "HarbelDoubleState";

extern "C" {
// The double's state; the same object for as long as the library stays loaded.
__attribute__((visibility("default"))) DoubleState* HarbelDoubleState();
}

} // namespace harbel::testing
