/*
 * Stores and restores the main window's placement and the layout of its toolbars under a key path.
 * A placement is kept as one 44-byte binary value of eleven little-endian 32-bit fields. The
 * toolbars ("bands") are kept as a count plus an ID, width and row-break value per band, in their
 * on-screen order. Write failures are ignored throughout, so a missing or partial record falls
 * back to the layout as built.
 */
#include "FrameLayoutStore.h"

#include "SyncOptions.h"
#include "platform/Registry.h"

#include <QMainWindow>
#include <QToolBar>
#include <QtEndian>

namespace {

using platform::RegAccess;
using platform::RegKey;
using platform::RegResult;

const QString PlacementValue = QStringLiteral("WndPlacement");
const QString BandCountValue = QStringLiteral("ReBarBandCount");

// For example, BandValue(2, "CX") gives "ReBar2_CX".
QString BandValue(int index, const char* part)
{
    return QStringLiteral("ReBar%1_").arg(index) + QLatin1String(part);
}

} // namespace

QByteArray WindowPlacement::ToBytes() const
{
    // The first field is the record's own size, and the normal rectangle is stored as left, top,
    // right, bottom with an exclusive right edge: QRect(10, 20, 300, 200) becomes 10, 20, 310,
    // 220.
    const qint32 fields[11] = {StoredSize,
                               flags,
                               showCommand,
                               minPosition.x(),
                               minPosition.y(),
                               maxPosition.x(),
                               maxPosition.y(),
                               normalPosition.left(),
                               normalPosition.top(),
                               normalPosition.left() + normalPosition.width(),
                               normalPosition.top() + normalPosition.height()};
    QByteArray bytes(StoredSize, '\0');
    for (int i = 0; i < 11; ++i) {
        qToLittleEndian<qint32>(fields[i], bytes.data() + 4 * i);
    }
    return bytes;
}

std::optional<WindowPlacement> WindowPlacement::FromBytes(const QByteArray& bytes)
{
    if (bytes.size() != StoredSize) {
        return std::nullopt;
    }
    qint32 fields[11];
    for (int i = 0; i < 11; ++i) {
        fields[i] = qFromLittleEndian<qint32>(bytes.constData() + 4 * i);
    }
    // A record is rejected when its size field disagrees or its normal rectangle has no width or
    // height.
    if (fields[0] != StoredSize || fields[9] <= fields[7] || fields[10] <= fields[8]) {
        return std::nullopt;
    }
    WindowPlacement placement;
    placement.flags = fields[1];
    placement.showCommand = fields[2];
    placement.minPosition = QPoint(fields[3], fields[4]);
    placement.maxPosition = QPoint(fields[5], fields[6]);
    placement.normalPosition =
        QRect(QPoint(fields[7], fields[8]), QSize(fields[9] - fields[7], fields[10] - fields[8]));
    return placement;
}

CFrameLayoutStore::CFrameLayoutStore(QString keyPath) : m_keyPath(std::move(keyPath)) {}

int CFrameLayoutStore::BandId(const QToolBar& band)
{
    // The value is the "bandId" property given when the band was created, or 0 if that property is
    // missing.
    return band.property("bandId").toInt();
}

void CFrameLayoutStore::SavePlacement(const QMainWindow& window) const
{
    WindowPlacement placement;
    // Only the show state and the normal geometry are taken from the window; flags and the
    // minimised and maximised positions keep their defaults.
    placement.showCommand = window.isMaximized()   ? WindowPlacement::ShowMaximized
                            : window.isMinimized() ? WindowPlacement::ShowMinimized
                                                   : WindowPlacement::ShowNormal;
    placement.normalPosition = window.normalGeometry();
    RegKey key;
    if (key.create(DesktopCurrentUser(), m_keyPath, RegAccess::ReadWrite) == RegResult::Ok) {
        // Not written: the next start uses the default placement.
        (void)key.setBinary(PlacementValue, placement.ToBytes());
    }
}

void CFrameLayoutStore::RestorePlacement(QMainWindow& window, Qt::WindowState showState) const
{
    RegKey key;
    QByteArray bytes;
    std::optional<WindowPlacement> placement;
    if (key.open(DesktopCurrentUser(), m_keyPath, RegAccess::Read) == RegResult::Ok &&
        key.queryBinary(PlacementValue, bytes) == RegResult::Ok) {
        placement = WindowPlacement::FromBytes(bytes);
    }
    if (!placement) {
        window.setWindowState(showState);
        window.show();
        return;
    }
    window.setGeometry(placement->normalPosition);
    // Both minimise commands count as minimised, and a stored minimised state is never restored.
    const bool storedMinimized = placement->showCommand == WindowPlacement::ShowMinimized ||
                                 placement->showCommand == WindowPlacement::Minimize;
    // The stored maximised state is used only when the caller asks for no particular state;
    // otherwise the caller's state wins over the stored one.
    if (showState == Qt::WindowNoState && !storedMinimized) {
        window.setWindowState(placement->showCommand == WindowPlacement::ShowMaximized
                                  ? Qt::WindowMaximized
                                  : Qt::WindowNoState);
    } else {
        window.setWindowState(showState);
    }
    window.show();
}

void CFrameLayoutStore::SaveReBar(const QMainWindow& window, const QList<QToolBar*>& bands) const
{
    QList<QToolBar*> ordered = bands;
    // Bands are sorted top to bottom, then left to right, so the stored order follows the screen;
    // the stable sort keeps equal positions in their given order.
    std::stable_sort(ordered.begin(), ordered.end(), [](QToolBar* a, QToolBar* b) {
        const QPoint pa = a->pos();
        const QPoint pb = b->pos();
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    RegKey key;
    if (key.create(DesktopCurrentUser(), m_keyPath, RegAccess::ReadWrite) != RegResult::Ok) {
        return;
    }
    // The layout is a convenience: a value not written leaves that band as built next time.
    (void)key.setDword(BandCountValue, quint32(ordered.size()));
    for (int i = 0; i < ordered.size(); ++i) {
        // A band starts a new row when its top edge differs from the previous band's or the window
        // has an explicit break before it.
        const bool newRow = i > 0 && ordered.at(i)->pos().y() != ordered.at(i - 1)->pos().y();
        (void)key.setDword(BandValue(i, "ID"), quint32(BandId(*ordered.at(i))));
        (void)key.setDword(BandValue(i, "CX"), quint32(ordered.at(i)->width()));
        (void)key.setDword(BandValue(i, "Break"),
                           (newRow || window.toolBarBreak(ordered.at(i))) ? 1 : 0);
    }
}

void CFrameLayoutStore::RestoreReBar(QMainWindow& window, const QList<QToolBar*>& bands) const
{
    RegKey key;
    quint32 count = 0;
    if (key.open(DesktopCurrentUser(), m_keyPath, RegAccess::Read) != RegResult::Ok ||
        key.queryDword(BandCountValue, count) != RegResult::Ok) {
        return;
    }
    struct StoredBand
    {
        QToolBar* band;
        quint32 width;
        bool newRow;
    };
    QList<StoredBand> order;
    // At most as many entries are read as there are bands now, whatever count was stored.
    for (quint32 i = 0; i < count && i < quint32(bands.size()); ++i) {
        quint32 id = 0;
        quint32 width = 0;
        quint32 newRow = 0;
        // A band whose values are missing is skipped.
        if (key.queryDword(BandValue(int(i), "ID"), id) != RegResult::Ok ||
            key.queryDword(BandValue(int(i), "CX"), width) != RegResult::Ok ||
            key.queryDword(BandValue(int(i), "Break"), newRow) != RegResult::Ok) {
            continue;
        }
        const auto found = std::find_if(bands.begin(), bands.end(),
                                        [id](QToolBar* band) { return BandId(*band) == int(id); });
        // IDs that match no current band, and repeats of a band already placed, are dropped.
        if (found != bands.end() &&
            std::none_of(order.begin(), order.end(),
                         [found](const StoredBand& stored) { return stored.band == *found; })) {
            order.append({*found, width, newRow != 0});
        }
    }
    // With nothing usable stored, the bars keep their built layout instead of being torn down.
    if (order.isEmpty()) {
        return;
    }
    for (QToolBar* band : bands) {
        window.removeToolBarBreak(band);
        window.removeToolBar(band);
    }
    // Bands missing from the record go last, each on a row of its own, at their current width.
    for (QToolBar* band : bands) {
        if (std::none_of(order.begin(), order.end(),
                         [band](const StoredBand& stored) { return stored.band == band; })) {
            order.append({band, quint32(band->width()), true});
        }
    }
    for (int i = 0; i < order.size(); ++i) {
        // The first band never gets a break, because it opens the first row anyway.
        if (i > 0 && order.at(i).newRow) {
            window.addToolBarBreak(Qt::TopToolBarArea);
        }
        window.addToolBar(Qt::TopToolBarArea, order.at(i).band);
        // removeToolBar hides the bar, so it has to be shown again after being re-added.
        order.at(i).band->setVisible(true);
        order.at(i).band->resize(int(order.at(i).width), order.at(i).band->height());
    }
}
