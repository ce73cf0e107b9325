#include "DeviceServices.h"

#include "walletui/AppSettings.h"
#include "walletui/ItemClipboard.h"
#include "walletui/WalletHolder.h"

CAppSettings& DeviceSettings()
{
    if (CAppSettings* installed = InstalledAppSettings()) {
        return *installed;
    }
    // Never destroyed: a settings object writes itself to the registry when it goes.
    static CAppSettings* const defaults = new CAppSettings(Edition::Device);
    return *defaults;
}

CDataLayer* DeviceWallet()
{
    return CurrentWallet();
}

CItemClipboard* DeviceClipboard()
{
    return InstalledItemClipboard();
}
