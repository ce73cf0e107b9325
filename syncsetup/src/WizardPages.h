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

// Shared by the pages: the run's state.
class WizardStatePage : public QWizardPage
{
public:
    WizardStatePage(WizardPageId id, WizardState& state, QWidget* parent = nullptr);

protected:
    QLabel* TitleLabel(const QString& text);

    WizardState& m_state;
};

class CDlgWelcome : public WizardStatePage
{
public:
    explicit CDlgWelcome(WizardState& state);

    void initializePage() override;
    int nextId() const override { return IDD_ACTION; }
};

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

class CDlgFinish : public WizardStatePage
{
public:
    explicit CDlgFinish(WizardState& state);

    void initializePage() override;
    int nextId() const override { return -1; }

private:
    QLabel* m_closingText;
};
