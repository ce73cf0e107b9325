#pragma once

#include "Wallet.h"

#include <cstdint>
#include <filesystem>

// Writes a loaded legacy wallet as the XML document importers read: every template, then
// every category, then every card, under the root "vkdata".
class CExporter
{
public:
    // True when the whole document was written to the file.
    [[nodiscard]] bool Export(const legacy::CWallet& wallet,
                              const std::filesystem::path& outputPath) const;

    // The current icon number nearest to a legacy one (500 to 595); 197 for the rest.
    static std::int32_t MapIconId(std::int32_t oldIconNumber);
};
