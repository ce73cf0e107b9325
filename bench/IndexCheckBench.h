#pragma once

#include "BenchRegistry.h"

namespace bench {

// Registers the cost of checking the wallet's indexes against their tables (before a load,
// before a write, and at opening with the first write after it) beside fullLoad, a load of
// every card in full: the check's budget is a tenth of it.
void RegisterIndexCheckBench(BenchFunction fullLoad);

} // namespace bench
