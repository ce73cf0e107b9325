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

// The controls a page that works on a worker shows meanwhile, besides the path page's.
namespace WorkerPageControl {
inline constexpr int Status = 1018;
inline constexpr int Progress = 1021;
} // namespace WorkerPageControl

// A path page whose Next runs work on a worker thread before the wizard moves on: the status
// text and the progress bar show meanwhile, the page's buttons are off, and Cancel stops the
// work instead of closing the wizard.
class WorkerPage : public PathPage
{
    Q_OBJECT

public:
    WorkerPage(const QString& title, const QString& subtitle, const QString& status,
               QWidget* parent = nullptr);
    ~WorkerPage() override;

    void initializePage() override;
    bool isComplete() const override;
    bool validatePage() override;
    bool IsWorking() const { return m_working; }
    // Cancel while working: stops the work before its next block.
    void CancelWork();

signals:
    void workFinished(bool result);

protected:
    using Job = std::function<bool(CDeviceConnection&, const CopyProgress&)>;
    // Checks before the work; false stays on the page.
    virtual bool ReadyToStart() = 0;
    // The work, with its paths taken now, to run on the worker; its result goes to Finished.
    virtual Job MakeJob() const = 0;
    // Whether the wizard moves on after the work; cancelled when the user stopped it.
    virtual bool Finished(bool result, bool cancelled) = 0;

    QLabel* m_status;
    QProgressBar* m_progress;

private:
    void StartWork();
    void ShowProgress(qint64 done, qint64 total);
    void OnWorkDone(bool result);

    bool m_working = false;
    // The path the work was done for: Next then moves on without working again.
    QString m_doneFor;
    // Last: the work ends before the widgets it reports to go away.
    platform::BackgroundTask m_work;
};

// With both files existing, Next compares them on the worker: two files that differ make a
// pair that starts as a conflict.
class CDlgSyncPairWiz_DeviceDoc : public WorkerPage
{
    Q_OBJECT

public:
    explicit CDlgSyncPairWiz_DeviceDoc(QWidget* parent = nullptr);
    int nextId() const override;
    bool validatePage() override;
    void Browse();
    // Whether the two files were not found to hold the same bytes.
    bool FilesDiffer() const { return m_filesDiffer; }

protected:
    bool ReadyToStart() override;
    Job MakeJob() const override;
    bool Finished(bool sameBytes, bool cancelled) override;

private:
    bool DeviceFileFoundOrWarn(CDeviceConnection& connection);

    bool m_filesDiffer = false;
};

// The pages that copy the file to the side where it is missing.
class CopyPage : public WorkerPage
{
    Q_OBJECT

public:
    // side names where the file goes ("device" or "desktop") in the page's texts.
    CopyPage(const QString& title, const QString& subtitle, const QString& side,
             QWidget* parent = nullptr);

    int nextId() const override { return WizardPageId::Finish; }

protected:
    bool Finished(bool copied, bool cancelled) override;

    // What the page asks for, above the path.
    QLabel* m_introduction;
};

class CDlgSyncPairWiz_SavePath_Device : public CopyPage
{
    Q_OBJECT

public:
    explicit CDlgSyncPairWiz_SavePath_Device(QWidget* parent = nullptr);
    void initializePage() override;

protected:
    bool ReadyToStart() override;
    Job MakeJob() const override;
};

class CDlgSyncPairWiz_SavePath_Desktop : public CopyPage
{
    Q_OBJECT

public:
    explicit CDlgSyncPairWiz_SavePath_Desktop(QWidget* parent = nullptr);
    void Browse();

protected:
    bool ReadyToStart() override;
    Job MakeJob() const override;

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

    // With both files existing: whether they were not found to hold the same bytes.
    bool FilesDiffer() const;
    // Warns and answers true when another pair of the connected device holds the desktop or
    // the device path already; asked before anything is written.
    bool AlreadyPairedOrWarn(const CDeviceConnection& connection, QWidget* page) const;

    CDlgSyncPairWiz_Finish& FinishPage() const;
    void reject() override;
};

// Runs the wizard on a new pair; 1 after Finish with both paths set (and, for two existing
// files that differ, the pair starting as a conflict), 0 after Cancel.
[[nodiscard]] int RunWizard(CSyncPair& pair, QWidget* owner);

// The file name of a path (after its last '\' or '/'), lower-cased when asked.
QString FileNamePart(const QString& path, bool lowerCase);
