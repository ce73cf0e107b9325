// A libFuzzer program over one entry point, named by VESSIK_FUZZ_ENTRY at build time.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vessik::fuzz::VESSIK_FUZZ_ENTRY(data, size);
    return 0;
}
