#pragma once

#include "PartnerInfo.h"
#include "WizardState.h"

#include <QWizardPage>
#include <memory>
#include <vector>

class ElidingLabel;
class QComboBox;
class QLabel;
class QRadioButton;
class ReportList;
class RichDocumentView;

// The pages of the wizard, each known by its dialog identifier, which is also its page id.
enum WizardPageId
{
    IDD_CEFOLDER = 107,
    IDD_CEINSTR = 108,
    IDD_CEPARTNERS = 109,
    IDD_FINISH = 110,
    IDD_WELCOME = 111,
    IDD_CURRENTDOCS = 112,
    IDD_ACTION = 113,
    IDD_CEINSTR_SP = 1008,
};

// The control identifiers every page may have.
namespace WizardStatePageControl {
inline constexpr int Title = 1026;
} // namespace WizardStatePageControl

// Shared by the pages: the run's state.
class WizardStatePage : public QWizardPage
{
public:
    WizardStatePage(WizardPageId id, WizardState& state, QWidget* parent = nullptr);

protected:
    QLabel* TitleLabel(const QString& text);

    WizardState& m_state;
};

// The Welcome page's control identifiers.
namespace DlgWelcomeControl {
inline constexpr int Overview = 1043;
} // namespace DlgWelcomeControl

class CDlgWelcome : public WizardStatePage
{
public:
    explicit CDlgWelcome(WizardState& state);

    void initializePage() override;
    int nextId() const override { return IDD_ACTION; }
};

// The action page's control identifiers.
namespace DlgActionControl {
inline constexpr int StatusIcon = 1028;
inline constexpr int Status = 1019;
inline constexpr int WalletPath = 1026;
inline constexpr int Setup = 1012;
inline constexpr int OpenOther = 1015;
} // namespace DlgActionControl

class CDlgAction : public WizardStatePage
{
public:
    explicit CDlgAction(WizardState& state);

    void initializePage() override;
    int nextId() const override;

private:
    QLabel* m_statusIcon;
    ElidingLabel* m_status;
    ElidingLabel* m_walletPath;
    QRadioButton* m_setup;
    bool m_initialised = false;
};

// The report list pages' control identifiers.
namespace ReportListPageControl {
inline constexpr int List = 1001;
} // namespace ReportListPageControl

// A page that offers one row of a report list; Next only while a row is selected.
class ReportListPage : public WizardStatePage
{
public:
    ReportListPage(WizardPageId id, WizardState& state, const QString& introduction,
                   const QList<QPair<QString, int>>& columns);

    bool isComplete() const override;

protected:
    ReportList* m_list;
    // The list is filled once, when the page is first shown.
    bool m_initialised = false;
};

class CDlgCurrentDocs : public ReportListPage
{
public:
    explicit CDlgCurrentDocs(WizardState& state);

    void initializePage() override;
    bool validatePage() override;
    int nextId() const override { return IDD_FINISH; }

private:
    SyncedFileList m_files;
};

class CDlgCEPartners : public ReportListPage
{
public:
    explicit CDlgCEPartners(WizardState& state);

    void initializePage() override;
    bool validatePage() override;
    int nextId() const override;

private:
    PartnerInfo* SelectedPartner() const;

    // Every partnership enumerated, also those that could not be loaded (they get no row).
    std::vector<std::unique_ptr<PartnerInfo>> m_partners;
};

// The folder page's control identifiers.
namespace DlgCEFolderControl {
inline constexpr int Folder = 1003;
inline constexpr int Subfolders = 1004;
inline constexpr int NewSubfolder = 1006;
} // namespace DlgCEFolderControl

class CDlgCEFolder : public WizardStatePage
{
public:
    explicit CDlgCEFolder(WizardState& state);

    void initializePage() override;
    bool validatePage() override;
    int nextId() const override { return IDD_FINISH; }

private:
    // "<None>" and the partnership folder's subfolders, sorted; selects the subfolder named
    // exactly subfolder, or "<None>".
    void FillSubfolders(const QString& subfolder = {});
    void OnNewSubfolder();
    // The folder the wallet goes to: the partnership folder or the chosen subfolder of it.
    QString DestinationFolder() const;

    ElidingLabel* m_folder;
    QComboBox* m_subfolders;
};

// The instruction pages' control identifiers.
namespace DlgCEInstrControl {
inline constexpr int Instructions = 1043;
} // namespace DlgCEInstrControl

// The Pocket PC instructions when the partnership's file synchronization is off.
class CDlgCEInstr : public WizardStatePage
{
public:
    explicit CDlgCEInstr(WizardState& state);

    bool isComplete() const override { return false; }
    int nextId() const override { return IDD_FINISH; }
};

// The Smartphone instructions; their link opens through the shell.
class CDlgCEInstr_SP : public WizardStatePage
{
public:
    explicit CDlgCEInstr_SP(WizardState& state);

    bool isComplete() const override { return false; }
    int nextId() const override { return IDD_FINISH; }
};

// The Finish page's control identifiers.
namespace DlgFinishControl {
inline constexpr int ClosingText = 1019;
} // namespace DlgFinishControl

class CDlgFinish : public WizardStatePage
{
public:
    explicit CDlgFinish(WizardState& state);

    void initializePage() override;
    int nextId() const override { return -1; }

private:
    QLabel* m_closingText;
};
