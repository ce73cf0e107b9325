/*
 * Implements Harbel's exports for tests around one shared state object that a test scripts and
 * reads. ImportTemplate fills the caller's template from the scripted DoubleTemplate.
 * ExportTemplate records a DoubleTemplate copy of what it was given. DoImportExport saves a new
 * category into the wallet, and Sqlite3Upgrade records the path and returns the scripted result.
 */
#include "harbel/testing/HarbelDouble.h"

#include "brennic/DataLayer.h"
#include "brennic/Objects.h"
#include "harbel/HarbelExports.h"

namespace harbel::testing {

DoubleState* HarbelDoubleState()
{
    // A function-local static, made on the first call and kept while the library stays loaded.
    static DoubleState state;
    return &state;
}

namespace {

std::u16string TextOf(const char16_t* text)
{
    // A null name or path comes back as an empty string.
    return text != nullptr ? std::u16string(text) : std::u16string();
}

DoubleTemplate Describe(const CTemplate& templ)
{
    DoubleTemplate described{
        TextOf(templ.GetTemplateId()), TextOf(templ.GetName()), templ.GetIconId(), {}};
    const CFieldList& fields = *templ.GetFields();
    for (int index = 0; index < fields.GetCount(); ++index) {
        const CField& field = *fields.GetFieldByIndex(index);
        described.fields.push_back({field.GetId(), TextOf(field.GetName()), field.GetFieldType()});
    }
    return described;
}

void Fill(CTemplate& templ, const DoubleTemplate& source)
{
    templ.SetTemplateId(source.templateId.c_str());
    templ.SetName(source.name.c_str());
    templ.SetIconId(source.iconId);
    int order = 0;
    for (const DoubleField& field : source.fields) {
        // Pre-increment numbers the fields from 1 in scripted order, so the first field gets 1.
        auto* made = new CField(field.id, ++order, field.name.c_str(),
                                static_cast<CField::FieldType>(field.type));
        // A field the list refuses (0) is deleted here.
        if (templ.GetFields()->AddField(made) == 0) {
            delete made;
        }
    }
}

} // namespace

} // namespace harbel::testing

namespace harbel::exports {

using harbel::testing::HarbelDoubleState;

std::int32_t DoImportExport(void* wallet)
{
    auto& state = *HarbelDoubleState();
    ++state.importExportCalls;
    CCategory category;
    category.SetName(state.importedCategoryName.c_str());
    // Only a Save result of 1 reports a change; any other result returns 0.
    return static_cast<CDataLayer*>(wallet)->Save(&category) == 1 ? 1 : 0;
}

std::int32_t ImportTemplate(void* templ)
{
    auto& state = *HarbelDoubleState();
    ++state.importCalls;
    // Without a script, the template is left untouched, as when the user cancels.
    if (!state.importScripted) {
        return 0;
    }
    harbel::testing::Fill(*static_cast<CTemplate*>(templ), state.imported);
    if (state.afterImport) {
        state.afterImport();
    }
    return 1;
}

std::int32_t ExportTemplate(void* templ)
{
    HarbelDoubleState()->exported.push_back(
        harbel::testing::Describe(*static_cast<const CTemplate*>(templ)));
    return 1;
}

std::int32_t Sqlite3Upgrade(const char16_t* walletPath)
{
    auto& state = *HarbelDoubleState();
    state.upgradedPaths.push_back(harbel::testing::TextOf(walletPath));
    return state.upgradeResult;
}

} // namespace harbel::exports
