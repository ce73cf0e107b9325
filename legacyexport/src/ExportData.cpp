/*
 * ExportData rejects null pointers and turns any exception into 0. ExportWallet requires the
 * application object and a matching guard number, loads the wallet, compares passwords ignoring
 * case, and writes the XML into a new temporary file. Only then does it copy the file's UTF-16
 * path into the caller's buffer and keep the file.
 */
#include "quistor/ExportData.h"

#include "Exporter.h"
#include "QuistorApp.h"
#include "TemporaryFile.h"
#include "TextConversion.h"
#include "Wallet.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kTemporaryPrefix = "VKX";

// The one application object, initialised on first use; null when the configuration
// cannot be read.
CQuistorApp* TheApp()
{
    static CQuistorApp app;
    // Initialised once, so a failed InitInstance is never retried in this process.
    static const bool initialised = app.InitInstance();
    return initialised ? &app : nullptr;
}

bool ExportWallet(std::u16string_view walletPath, std::u16string_view password,
                  char16_t* outputPath, std::int32_t guardNumber)
{
    CQuistorApp* app = TheApp();
    if (app == nullptr || guardNumber != app->GetGuardNumber()) {
        return false;
    }
    legacy::CWallet wallet(*app);
    if (!wallet.OnOpenDocument(walletPath) ||
        !quistor::EqualsIgnoringCase(wallet.GetPassword(), password)) {
        return false;
    }

    // Until it is handed over, the file is removed on every way out: it holds secrets.
    auto file = quistor::TemporaryFile::Create(kTemporaryPrefix);
    if (!file) {
        return false;
    }
    const auto path = quistor::Utf8ToUtf16(file->GetPath().native());
    // The path may be at most 259 units, so it and its terminator fit the 260-unit buffer. It is
    // checked before Export, so no XML is written for a path that could not be handed over.
    if (!path || path->size() >= QUISTOR_OUTPUT_PATH_UNITS ||
        !CExporter().Export(wallet, file->GetPath())) {
        return false;
    }
    // The caller's buffer is written only after the export succeeded.
    std::copy(path->begin(), path->end(), outputPath);
    outputPath[path->size()] = u'\0';
    file->Keep();
    return true;
}

} // namespace

extern "C" int32_t ExportData(const char16_t* walletPath, const char16_t* password,
                              char16_t* outputPath, int32_t guardNumber)
{
    if (walletPath == nullptr || password == nullptr || outputPath == nullptr) {
        return 0;
    }
    try {
        return ExportWallet(walletPath, password, outputPath, guardNumber) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
