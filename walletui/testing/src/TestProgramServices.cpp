#include "walletui/testing/TestProgramServices.h"

#include "brennic/DataLayer.h"

TestProgramServices::TestProgramServices(Edition edition) : settings(edition) {}

void TestProgramServices::DisconnectWallet()
{
    holder.Install(nullptr);
}
