/*
 * Serves as its own idle target; an idle disconnect empties the wallet holder.
 */
#include "walletui/testing/TestProgramServices.h"

#include "brennic/DataLayer.h"

TestProgramServices::TestProgramServices(Edition edition) : ProgramServices(edition, *this) {}

void TestProgramServices::DisconnectWallet()
{
    Holder().Install(nullptr);
}
