#include "WindowPlacement.h"

#include "walletui/AppSettings.h"

namespace {

const QString kFrameKey = QStringLiteral("Software\\Delcora\\Vessik3\\Vessik\\MainFrame");
const QString kPlacementValue = QStringLiteral("Placement");
const QString kBarStateValue = QStringLiteral("BarState");

QString BarValueName(int barId)
{
    return QStringLiteral("Bar%1").arg(barId);
}

// Reads through the frame's key; read is not called when the key does not exist.
template <typename Read>
void ReadFrameKey(Read&& read)
{
    const platform::Registry registry = EditionRegistry(Edition::Desktop);
    platform::RegKey key;
    if (key.open(registry.root(platform::RegRoot::CurrentUser), kFrameKey) ==
        platform::RegResult::Ok) {
        read(key);
    }
}

template <typename Write>
void WriteFrameKey(Write&& write)
{
    const platform::Registry registry = EditionRegistry(Edition::Desktop);
    platform::RegKey key;
    if (key.create(registry.root(platform::RegRoot::CurrentUser), kFrameKey) ==
        platform::RegResult::Ok) {
        write(key);
    }
}

QByteArray LoadFrameValue(const QString& name)
{
    QByteArray value;
    // Nothing stored, or a value of another type, reads as empty: the window's defaults.
    ReadFrameKey([&](const platform::RegKey& key) { (void)key.queryBinary(name, value); });
    return value;
}

void StoreFrameValue(const QString& name, const QByteArray& value)
{
    // Placement not written only opens the window with its defaults next time.
    WriteFrameKey([&](platform::RegKey& key) { (void)key.setBinary(name, value); });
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

bool LoadBarShown(int barId)
{
    quint32 shown = 1;
    // Nothing readable leaves the bar shown.
    ReadFrameKey(
        [&](const platform::RegKey& key) { (void)key.queryDword(BarValueName(barId), shown); });
    return shown != 0;
}

void StoreBarShown(int barId, bool shown)
{
    // A bar state not written only shows the bar next time.
    WriteFrameKey(
        [&](platform::RegKey& key) { (void)key.setDword(BarValueName(barId), shown ? 1 : 0); });
}
