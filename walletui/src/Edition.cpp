#include "walletui/Edition.h"

#include <atomic>

namespace {

std::atomic<Edition> g_edition{Edition::Desktop};

} // namespace

Edition CurrentEdition()
{
    return g_edition.load(std::memory_order_relaxed);
}

void SetEdition(Edition edition)
{
    g_edition.store(edition, std::memory_order_relaxed);
}
