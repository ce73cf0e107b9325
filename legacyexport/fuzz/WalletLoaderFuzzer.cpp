// libFuzzer target: any bytes as the stream of a legacy wallet must load or fail cleanly.
#include "ArchiveReader.h"
#include "GsfHandles.h"
#include "QuistorApp.h"
#include "Wallet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CQuistorApp app = [] {
        CQuistorApp initialised;
        initialised.ApplySettings(quistor::DefaultQuistorSettings());
        return initialised;
    }();
    const quistor::GObjectPtr<GsfInput> input(
        gsf_input_memory_new(data, static_cast<gsf_off_t>(size), FALSE));
    legacy::CWallet wallet(app);
    try {
        CArchiveReader archive(input.get());
        wallet.Serialize(archive);
    } catch (const CArchiveError&) {
    }
    return 0;
}
