#include "WindowPlacement.h"

#include "walletui/AppSettings.h"

namespace {

const QString kFrameKey = QStringLiteral("Software\\Delcora\\Vessik3\\Vessik\\MainFrame");
const QString kPlacementValue = QStringLiteral("Placement");
const QString kBarStateValue = QStringLiteral("BarState");

QByteArray LoadFrameValue(const QString& name)
{
    const platform::Registry registry = EditionRegistry(Edition::Desktop);
    platform::RegKey key;
    QByteArray value;
    if (key.open(registry.root(platform::RegRoot::CurrentUser), kFrameKey) ==
        platform::RegResult::Ok)
        key.queryBinary(name, value);
    return value;
}

void StoreFrameValue(const QString& name, const QByteArray& value)
{
    const platform::Registry registry = EditionRegistry(Edition::Desktop);
    platform::RegKey key;
    if (key.create(registry.root(platform::RegRoot::CurrentUser), kFrameKey) ==
        platform::RegResult::Ok)
        key.setBinary(name, value);
}

} // namespace

QByteArray LoadWindowPlacement()
{
    return LoadFrameValue(kPlacementValue);
}

void StoreWindowPlacement(const QByteArray& placement)
{
    StoreFrameValue(kPlacementValue, placement);
}

QByteArray LoadBarState()
{
    return LoadFrameValue(kBarStateValue);
}

void StoreBarState(const QByteArray& state)
{
    StoreFrameValue(kBarStateValue, state);
}
