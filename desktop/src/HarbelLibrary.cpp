#include "HarbelLibrary.h"

#include "harbel/HarbelExports.h"
#include "walletui/WalletText.h"

namespace harbel {
namespace {

// Loads the library, calls the export once with the argument and unloads it again. Only the
// export's type is taken from its declaration: the program never links the library.
template <typename Export, typename Argument>
std::int32_t CallOnce(const char* exportName, Argument argument)
{
    const platform::OutsideLibrary library(exports::kLibraryFileName);
    Export* const function = library.function<Export>(exportName);
    return function != nullptr ? function(argument) : 0;
}

} // namespace

int DoImportExport(CDataLayer& wallet)
{
    return CallOnce<decltype(exports::DoImportExport)>(exports::kDoImportExport,
                                                       static_cast<void*>(&wallet));
}

int ImportTemplate(CTemplate& tmpl)
{
    return TemplateImport().Run(tmpl);
}

TemplateImport::TemplateImport() : m_library(exports::kLibraryFileName) {}

int TemplateImport::Run(CTemplate& tmpl) const
{
    auto* const function =
        m_library.function<decltype(exports::ImportTemplate)>(exports::kImportTemplate);
    return function != nullptr ? function(static_cast<void*>(&tmpl)) : 0;
}

void ExportTemplate(CTemplate& tmpl)
{
    CallOnce<decltype(exports::ExportTemplate)>(exports::kExportTemplate,
                                                static_cast<void*>(&tmpl));
}

bool Sqlite3Upgrade(const QString& walletPath)
{
    // utf16() is zero-terminated.
    const auto* path = ToText(walletPath);
    return CallOnce<decltype(exports::Sqlite3Upgrade)>(exports::kSqlite3Upgrade, path) != 0;
}

} // namespace harbel
