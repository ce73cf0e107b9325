#pragma once

#include "SyncLog.h"

#include <QDialog>

class QRadioButton;

// The dialog's control identifiers.
namespace DlgConflictControl {
inline constexpr int ReplaceDevice = 1000;
inline constexpr int ReplaceDesktop = 1001;
inline constexpr int DevicePath = 1002;
inline constexpr int DesktopPath = 1003;
inline constexpr int DesktopModified = 1004;
inline constexpr int DeviceModified = 1005;
} // namespace DlgConflictControl

// "Resolve Conflict": which of two changed files replaces the other.
class CDlgConflict : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgConflict(const ConflictQuestion& question, QWidget* parent = nullptr);

    // 2: replace the device file; 3: replace the desktop file.
    int Choice() const { return m_choice; }
    void accept() override;

    // A file time as the user reads it: local date and time.
    static QString FormatModified(const QDateTime& utc);

private:
    QRadioButton* m_replaceDevice;
    int m_choice = 2;
};

// About the utility.
class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
