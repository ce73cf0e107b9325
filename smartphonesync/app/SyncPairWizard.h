#pragma once

#include "DeviceConnection.h"
#include "SyncPair.h"
#include "platform/BackgroundTask.h"

#include <QWizard>
#include <QWizardPage>
#include <functional>
#include <memory>

class QLineEdit;
class QLabel;
class QProgressBar;
class QRadioButton;

// Where the new pair's file exists today; the identifiers of the first page's radio buttons.
enum class PairOption : int
{
    Both = 1006,
    DesktopOnly = 1007,
    DeviceOnly = 1008,
};

// The wizard's pages, by dialog resource.
namespace WizardPageId {
enum : int
{
    Options = 208,
    DesktopDoc = 209,
    DeviceDoc = 210,
    SaveDevice = 211,
    SaveDesktop = 212,
    Finish = 213,
};
} // namespace WizardPageId

class CSyncPairWizard;

// The path pages' control identifiers.
namespace PathPageControl {
inline constexpr int Path = 1009;
// On the pages whose path can be browsed for.
inline constexpr int Browse = 1012;
} // namespace PathPageControl

// A page with a path in the Path edit; Next needs a path that is not blank.
class PathPage : public QWizardPage
{
    Q_OBJECT

public:
    PathPage(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    QString Path() const;
    bool isComplete() const override;

protected:
    CSyncPairWizard& Wizard() const;
    QLineEdit* m_edit;
};

class CDlgSyncPairWiz_Options : public QWizardPage
{
    Q_OBJECT

public:
    explicit CDlgSyncPairWiz_Options(QWidget* parent = nullptr);
    PairOption Option() const;
    int nextId() const override;

private:
    QRadioButton* m_both;
    QRadioButton* m_desktopOnly;
    QRadioButton* m_deviceOnly;
};

class CDlgSyncPairWiz_DesktopDoc : public PathPage
{
    Q_OBJECT

public:
    explicit CDlgSyncPairWiz_DesktopDoc(QWidget* parent = nullptr);
    int nextId() const override;
    bool validatePage() override;
};

class CDlgSyncPairWiz_DeviceDoc : public PathPage
{
    Q_OBJECT

public:
    explicit CDlgSyncPairWiz_DeviceDoc(QWidget* parent = nullptr);
    int nextId() const override;
    bool validatePage() override;
    void Browse();
};

// The copy pages' control identifiers, besides the path page's.
namespace CopyPageControl {
inline constexpr int Status = 1018;
inline constexpr int Progress = 1021;
} // namespace CopyPageControl

// The pages that copy the file to the side where it is missing, on a worker thread.
class CopyPage : public PathPage
{
    Q_OBJECT

public:
    // side names where the file goes ("device" or "desktop") in the page's texts.
    CopyPage(const QString& title, const QString& subtitle, const QString& side,
             QWidget* parent = nullptr);
    ~CopyPage() override;

    int nextId() const override { return WizardPageId::Finish; }
    void initializePage() override;
    bool isComplete() const override;
    bool validatePage() override;
    bool IsCopying() const { return m_copying; }
    // Cancel while copying: stops the copy before its next block.
    void CancelCopy();

signals:
    void copyFinished(bool copied);

protected:
    // Checks before the copy; false stays on the page.
    virtual bool ReadyToCopy() = 0;
    using CopyJob = std::function<bool(CDeviceConnection&, const CopyProgress&)>;
    // The copy, with its paths taken now, to run on the worker.
    virtual CopyJob MakeCopyJob() const = 0;

    // What the page asks for, above the path.
    QLabel* m_introduction;

private:
    void StartCopy();
    void ShowProgress(qint64 written, qint64 total);
    void OnCopyDone(bool copied);

    QLabel* m_status;
    QProgressBar* m_progress;
    bool m_copying = false;
    QString m_copiedPath;
    // Last: the copy ends before the widgets it reports to go away.
    platform::BackgroundTask m_copy;
};

class CDlgSyncPairWiz_SavePath_Device : public CopyPage
{
    Q_OBJECT

public:
    explicit CDlgSyncPairWiz_SavePath_Device(QWidget* parent = nullptr);
    void initializePage() override;

protected:
    bool ReadyToCopy() override;
    CopyJob MakeCopyJob() const override;
};

class CDlgSyncPairWiz_SavePath_Desktop : public CopyPage
{
    Q_OBJECT

public:
    explicit CDlgSyncPairWiz_SavePath_Desktop(QWidget* parent = nullptr);
    void Browse();

protected:
    bool ReadyToCopy() override;
    CopyJob MakeCopyJob() const override;

private:
    QString m_browsedPath;
};

// The Finish page's control identifiers.
namespace DlgSyncPairWiz_FinishControl {
inline constexpr int DesktopPath = 1003;
inline constexpr int DevicePath = 1002;
} // namespace DlgSyncPairWiz_FinishControl

class CDlgSyncPairWiz_Finish : public QWizardPage
{
    Q_OBJECT

public:
    explicit CDlgSyncPairWiz_Finish(QWidget* parent = nullptr);
    void initializePage() override;
    QString DesktopPath() const { return m_desktopPath; }
    QString DevicePath() const { return m_devicePath; }

private:
    QLineEdit* m_desktop;
    QLineEdit* m_device;
    QString m_desktopPath;
    QString m_devicePath;
};

// The Sync Pair Wizard: collects the new pair's two paths, copying the file where it is missing.
class CSyncPairWizard : public QWizard
{
    Q_OBJECT

public:
    explicit CSyncPairWizard(QWidget* parent = nullptr);

    PairOption Option() const;
    // The paths the other pages hold, as the option decides.
    QString DesktopPath() const;
    QString DevicePath() const;

    CDlgSyncPairWiz_Finish& FinishPage() const;
    void reject() override;
};

// Runs the wizard on a new pair; 1 after Finish with both paths set, 0 after Cancel.
[[nodiscard]] int RunWizard(CSyncPair& pair, QWidget* owner);

// The file name of a path (after its last '\' or '/'), lower-cased when asked.
QString FileNamePart(const QString& path, bool lowerCase);
