#pragma once

#include "BenchRegistry.h"

namespace bench {

// Registers the cost of the password verifier check a load makes once another program wrote
// the wallet, beside fullLoad, a load of every card in full.
void RegisterVerifierCheckBench(BenchFunction fullLoad);

} // namespace bench
