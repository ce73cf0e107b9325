#pragma once

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

// The one export of libQuistor.so: turns an earlier-generation wallet into an XML document.
//
// walletPath      zero-terminated UTF-16 path of the legacy wallet (at most 258 units)
// password        zero-terminated UTF-16 password; compared without regard to letter case
// outputPath      caller-owned buffer of QUISTOR_OUTPUT_PATH_UNITS units; on success it receives
//                 the zero-terminated path of a new owner-only temporary file holding the XML,
//                 which the caller reads and removes; on failure it is left unchanged
// guardNumber     must equal the library's configured guard number
//
// Returns 1 when the XML file was written completely, else 0 (and no file is left behind).

#define QUISTOR_OUTPUT_PATH_UNITS 260

#ifdef __cplusplus
extern "C" {
#endif

__attribute__((visibility("default"))) int32_t ExportData(const char16_t* walletPath,
                                                          const char16_t* password,
                                                          char16_t* outputPath,
                                                          int32_t guardNumber);

#ifdef __cplusplus
}
#endif
