#pragma once

#include "platform/BackgroundTask.h"
#include "platform/DeviceLinkFiles.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

// The dialog's control identifiers.
namespace DlgCEFindFileControl {
inline constexpr int Status = 1018;
inline constexpr int Folder = 1009;
inline constexpr int List = 1017;
inline constexpr int Stop = 1020;
} // namespace DlgCEFindFileControl

// "Find Device Files": walks the whole device on a worker thread and lists its wallet files;
// the user picks one. The dialog cannot close while the walk runs.
class CDlgCEFindFile : public QDialog
{
    Q_OBJECT

public:
    // deviceFiles: the files of the caller's open device connection.
    explicit CDlgCEFindFile(platform::FileStore& deviceFiles, QWidget* parent = nullptr);
    ~CDlgCEFindFile() override;

    QString Path() const { return m_path; }
    bool IsSearching() const { return !m_searchFinished; }

    void done(int result) override;
    void accept() override;

signals:
    void searchFinished();

private:
    void ShowFolder(const QString& pattern);
    void OnSearchFinished();

    bool m_searchFinished = false;
    QString m_path;
    QLabel* m_status;
    QLabel* m_folder;
    QListWidget* m_list;
    QPushButton* m_stop;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    // Last: the walk ends before the widgets it reports to go away.
    platform::BackgroundTask m_search;
};
