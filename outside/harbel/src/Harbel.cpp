// The least library the callers need: it imports, exports and upgrades nothing.

#include "harbel/HarbelExports.h"

namespace harbel::exports {

std::int32_t DoImportExport(void*)
{
    return 0;
}

std::int32_t ImportTemplate(void*)
{
    return 0;
}

std::int32_t ExportTemplate(void*)
{
    return 0;
}

std::int32_t Sqlite3Upgrade(const char16_t*)
{
    return 0;
}

} // namespace harbel::exports
