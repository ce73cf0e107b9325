/*
 * Builds the utility's icons and wizard banner from PNG files in a compiled-in resource bundle,
 * registering that bundle once before the first lookup. An icon number maps to a base name, and
 * the icon gathers whichever 16, 24 and 32 pixel variants of it exist.
 */
#include "SyncIcons.h"

#include "CommandIds.h"

#include <QFile>
#include <QPainter>

// Resources in a static library register only when asked to.
static void InitDuvessaResources()
{
    Q_INIT_RESOURCE(duvessa);
}

namespace {

void EnsureResources()
{
    // A function-local static runs the registration only on the first call from either public
    // function.
    static const bool registered = (InitDuvessaResources(), true);
    Q_UNUSED(registered);
}

QIcon IconFromSizes(const QString& name)
{
    QIcon icon;
    for (const int size : {16, 24, 32}) {
        const QString file = QStringLiteral(":/duvessa/%1-%2.png").arg(name).arg(size);
        // Missing sizes are skipped, so an icon may hold fewer than three, or none and be null.
        if (QFile::exists(file)) {
            icon.addFile(file, QSize(size, size));
        }
    }
    return icon;
}

} // namespace

QIcon LoadSyncIcon(int iconId)
{
    EnsureResources();
    switch (iconId) {
    case IconId::Program:
        return IconFromSizes(QStringLiteral("program"));
    case IconId::SyncNow:
        return IconFromSizes(QStringLiteral("sync-now"));
    case IconId::DeleteSyncPair:
        return IconFromSizes(QStringLiteral("delete-pair"));
    case IconId::NewSyncPair:
        return IconFromSizes(QStringLiteral("new-pair"));
    case IconId::FindFile:
        return IconFromSizes(QStringLiteral("find-file"));
    default:
        return {};
    }
}

QPixmap LoadWizardBanner()
{
    EnsureResources();
    // The desktop computer and the handheld with the sync arrows between them.
    QPixmap banner(96, 40);
    banner.fill(Qt::transparent);
    QPainter painter(&banner);
    // The 32-pixel images sit at y 4 and the 24-pixel arrows at y 8, so all three share a vertical
    // centre of 20.
    painter.drawPixmap(0, 4, QPixmap(QStringLiteral(":/duvessa/computer-32.png")));
    painter.drawPixmap(34, 8, QPixmap(QStringLiteral(":/duvessa/sync-now-24.png")));
    painter.drawPixmap(62, 4, QPixmap(QStringLiteral(":/duvessa/program-32.png")));
    return banner;
}
