#pragma once

#include "platform/OutsideLibrary.h"

#include <QString>

class CDataLayer;
class CTemplate;

// The calls into Harbel, the outside import and export library. Every call loads the library
// from the program folder, looks up its export, calls it once and lets it go (it stays mapped). A
// missing library or export counts as a result of 0: nothing was done.
namespace harbel {

// Imports into or exports from the open wallet. Non-zero: the wallet's content may have
// changed and every pane should show it again.
int DoImportExport(CDataLayer& wallet);

// Fills a new, empty template from a file the user chooses. Non-zero: the template now
// carries an identifier, a name, an icon and fields.
int ImportTemplate(CTemplate& tmpl);

// One import of a template that holds the library for as long as it lives, so that the caller
// saves what the library filled in while it is held.
class TemplateImport
{
public:
    TemplateImport();

    // As ImportTemplate, with this import's library.
    int Run(CTemplate& tmpl) const;

private:
    platform::OutsideLibrary m_library;
};

// Writes a template loaded with its fields to a file the user chooses.
void ExportTemplate(CTemplate& tmpl);

// Upgrades the wallet file of the older database format in place; true when it is now in
// the current format and can be connected anew.
bool Sqlite3Upgrade(const QString& walletPath);

} // namespace harbel
