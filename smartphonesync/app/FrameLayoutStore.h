#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

class QMainWindow;
class QToolBar;

// The window's placement record as stored: eleven 32-bit little-endian fields.
struct WindowPlacement
{
    static constexpr int StoredSize = 44;
    enum ShowCommand : qint32
    {
        ShowNormal = 1,
        ShowMinimized = 2,
        ShowMaximized = 3,
        Minimize = 6,
    };

    qint32 flags = 0;
    qint32 showCommand = ShowNormal;
    QPoint minPosition{-1, -1};
    QPoint maxPosition{-1, -1};
    QRect normalPosition{};

    QByteArray ToBytes() const;
    // None unless bytes is a whole record.
    static std::optional<WindowPlacement> FromBytes(const QByteArray& bytes);
};

// Saves and restores the main window's placement and the order, widths and rows of its bars
// (the "bands", identified as 60160 + their position at creation).
class CFrameLayoutStore
{
public:
    static constexpr int FirstBandId = 60160;

    explicit CFrameLayoutStore(QString keyPath);

    void SavePlacement(const QMainWindow& window) const;
    // Applies the stored placement and shows the window; without one, shows it as asked.
    void RestorePlacement(QMainWindow& window, Qt::WindowState showState) const;
    void SaveReBar(const QMainWindow& window, const QList<QToolBar*>& bands) const;
    void RestoreReBar(QMainWindow& window, const QList<QToolBar*>& bands) const;

    static int BandId(const QToolBar& band);

private:
    QString m_keyPath;
};
