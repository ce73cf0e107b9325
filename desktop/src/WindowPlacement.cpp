#include "WindowPlacement.h"

#include "walletui/AppSettings.h"

namespace {

const QString kFrameKey = QStringLiteral("Software\\Delcora\\Vessik3\\Vessik\\MainFrame");
const QString kPlacementValue = QStringLiteral("Placement");

} // namespace

QByteArray LoadWindowPlacement()
{
    const platform::Registry registry = EditionRegistry(Edition::Desktop);
    platform::RegKey key;
    QByteArray placement;
    if (key.open(registry.root(platform::RegRoot::CurrentUser), kFrameKey) ==
        platform::RegResult::Ok)
        key.queryBinary(kPlacementValue, placement);
    return placement;
}

void StoreWindowPlacement(const QByteArray& placement)
{
    const platform::Registry registry = EditionRegistry(Edition::Desktop);
    platform::RegKey key;
    if (key.create(registry.root(platform::RegRoot::CurrentUser), kFrameKey) ==
        platform::RegResult::Ok)
        key.setBinary(kPlacementValue, placement);
}
