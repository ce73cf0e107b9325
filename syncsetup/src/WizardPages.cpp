/*
 * Builds the wizard's pages, which share one WizardState through WizardStatePage: the wallet path,
 * the result, the partnership folder and the title font. The action page leads either to the list
 * of synchronized wallets or to the partnership list. Choosing a wallet from the first list sets
 * the wallet path and WizardWalletChosen. A partnership with file synchronization on leads to the
 * folder page, which moves the wallet and sets WizardWalletMoved. A partnership without it leads
 * to an instruction page chosen by device type. The finish page words its text from the result.
 */
#include "WizardPages.h"

#include "DlgFolder.h"
#include "FileOperations.h"
#include "PalvaneText.h"
#include "RichDocuments.h"
#include "SheetArt.h"
#include "WizardControls.h"
#include "platform/ControlName.h"
#include "platform/PrivateFolder.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWizard>
#include <algorithm>
#include <optional>

using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace {

const QString kNoSubfolder = QStringLiteral("<None>");

QLabel* WrappedLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

QLabel* IconLabel(SheetArtId id)
{
    auto* label = new QLabel;
    label->setPixmap(LoadSheetArt(id));
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return label;
}

void SetHeader(QWizardPage& page, PalvaneTextId title, PalvaneTextId subtitle)
{
    page.setTitle(LoadPalvaneText(title));
    page.setSubTitle(LoadPalvaneText(subtitle));
}

// What the user is told of a move that did not happen; nothing when it did.
std::optional<QString> MoveFailureText(MoveOutcome outcome, bool replace)
{
    switch (outcome) {
    case MoveOutcome::Moved:
        return std::nullopt;
    case MoveOutcome::Failed:
        // Only a failed replace gets its own text. A failed plain move and a source that could not
        // be removed share IDS_MOVE_FAILED.
        return LoadPalvaneText(replace ? IDS_REPLACE_FAILED : IDS_MOVE_FAILED);
    case MoveOutcome::SourceNotRemoved:
        return LoadPalvaneText(IDS_MOVE_FAILED);
    case MoveOutcome::SourceMidWrite:
        return WizardNoticeText(WizardNotice::WalletMidWrite);
    case MoveOutcome::DestinationMidWrite:
        return WizardNoticeText(WizardNotice::DestinationMidWrite);
    }
    return LoadPalvaneText(IDS_MOVE_FAILED);
}

// The directories directly inside folder, without links.
QStringList Subfolders(const QString& folder)
{
    // QDir with an empty path is the current directory, so without this check the working folder's
    // subfolders would be listed.
    if (folder.isEmpty()) {
        return {};
    }
    return QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot |
                                  QDir::NoSymLinks);
}

} // namespace

WizardStatePage::WizardStatePage(WizardPageId id, WizardState& state, QWidget* parent)
    : QWizardPage(parent), m_state(state)
{
    // Object names come from page ids, which is how tests and the pages find each page.
    setObjectName(platform::ControlName(id));
}

QLabel* WizardStatePage::TitleLabel(const QString& text)
{
    QLabel* label = Identified(WrappedLabel(text), WizardStatePageControl::Title);
    label->setFont(m_state.titleFont);
    return label;
}

CDlgWelcome::CDlgWelcome(WizardState& state) : WizardStatePage(IDD_WELCOME, state)
{
    setPixmap(QWizard::WatermarkPixmap, LoadSheetArt(IDB_WATERMARK));
    auto* overview = Identified(new RichDocumentView, DlgWelcomeControl::Overview);
    LoadRtfResource(*overview, IDR_OVERVIEW);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TitleLabel(QStringLiteral("Welcome to the Wallet Synchronization Wizard")));
    layout->addWidget(WrappedLabel(
        QStringLiteral("Please read this brief overview to understand how your Vessik data is "
                       "synchronized with Windows Mobile devices:")));
    layout->addWidget(overview, 1);
    layout->addWidget(WrappedLabel(
        QStringLiteral("Press Next to continue or Cancel to close the wizard at any time.")));
}

void CDlgWelcome::initializePage()
{
    // Runs every time the page is shown, setting the title again.
    wizard()->setWindowTitle(LoadPalvaneText(IDS_WIZARD_TITLE));
}

CDlgAction::CDlgAction(WizardState& state)
    : WizardStatePage(IDD_ACTION, state),
      m_statusIcon(Identified(IconLabel(IDI_SYNCED), DlgActionControl::StatusIcon)),
      m_status(Identified(new ElidingLabel(Qt::ElideRight), DlgActionControl::Status)),
      m_walletPath(Identified(new ElidingLabel(Qt::ElideMiddle), DlgActionControl::WalletPath)),
      m_setup(Identified(
          new QRadioButton(QStringLiteral("&Setup or change the synchronization settings for "
                                          "this wallet")),
          DlgActionControl::Setup))
{
    SetHeader(*this, IDS_ACTION_TITLE, IDS_ACTION_SUBTITLE);
    m_status->setFont(state.titleFont);
    auto* openOther =
        Identified(new QRadioButton(QStringLiteral("&Open a different synchronized wallet file")),
                   DlgActionControl::OpenOther);

    auto* status = new QGroupBox(QStringLiteral("Current Synchronization Status:"));
    auto* statusLayout = new QGridLayout(status);
    statusLayout->addWidget(m_statusIcon, 0, 0, 3, 1);
    statusLayout->addWidget(m_status, 0, 1);
    statusLayout->addWidget(new QLabel(QStringLiteral("File Location:")), 1, 1);
    statusLayout->addWidget(m_walletPath, 2, 1);
    statusLayout->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status);
    layout->addSpacing(8);
    // As wide as their texts: the sheet's width leaves no empty stretch that looks clickable.
    layout->addWidget(m_setup, 0, Qt::AlignLeft);
    layout->addWidget(openOther, 0, Qt::AlignLeft);
    layout->addStretch();
}

void CDlgAction::initializePage()
{
    // The guard keeps the search from running again and keeps the user's choice when they come
    // back with Back.
    if (m_initialised) {
        return;
    }
    m_initialised = true;
    m_setup->setChecked(true);
    QString deviceName;
    // The status icon starts as the synchronized badge. It is swapped only when the wallet is not
    // among the synchronized files, which includes the case where the partnerships cannot be read.
    if (FindSyncedFile(m_state.walletPath, deviceName)) {
        m_status->setText(LoadPalvaneText(IDS_STATUS_SYNCED).arg(deviceName));
    } else {
        m_statusIcon->setPixmap(LoadSheetArt(IDI_NOT_SYNCED));
        m_status->setText(LoadPalvaneText(IDS_STATUS_NOT_SYNCED));
    }
    m_walletPath->setText(m_state.walletPath);
}

int CDlgAction::nextId() const
{
    return m_setup->isChecked() ? IDD_CEPARTNERS : IDD_CURRENTDOCS;
}

ReportListPage::ReportListPage(WizardPageId id, WizardState& state, const QString& introduction,
                               const QList<QPair<QString, int>>& columns)
    : WizardStatePage(id, state),
      m_list(Identified(new ReportList(columns), ReportListPageControl::List))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WrappedLabel(introduction));
    layout->addWidget(m_list, 1);
    // Together with isComplete, this keeps Next enabled only while a row is selected.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &QWizardPage::completeChanged);
}

bool ReportListPage::isComplete() const
{
    return m_list->SelectedData() >= 0;
}

CDlgCurrentDocs::CDlgCurrentDocs(WizardState& state)
    : ReportListPage(IDD_CURRENTDOCS, state,
                     QStringLiteral("Select a wallet file from those listed below. This list "
                                    "shows wallet files that are currently synchronized with all "
                                    "your Windows Mobile devices."),
                     {{LoadPalvaneText(IDS_COL_FILE_NAME), 125},
                      {LoadPalvaneText(IDS_COL_LOCATION), 250},
                      {LoadPalvaneText(IDS_COL_DEVICE_NAME), 100}})
{
    SetHeader(*this, IDS_FILE_TITLE, IDS_FILE_SUBTITLE);
}

void CDlgCurrentDocs::initializePage()
{
    if (m_initialised) {
        return;
    }
    m_initialised = true;
    m_list->clear();
    m_files.clear();
    // A read failure comes only from enumerating the partnerships, which then yields no ids. The
    // warning is shown and the list stays empty.
    if (!GetSyncedFiles(m_files)) {
        ShowWizardMessage(this, WizardNoticeText(WizardNotice::PartnershipsUnreadable),
                          PromptIcon::Warning);
    }
    for (int i = 0; i < m_files.size(); ++i) {
        const SyncedFileInfo& file = m_files.at(i);
        // Row data is the file's index in m_files, so the selection still finds the file after the
        // list has sorted the rows.
        m_list->AddRow({file.fileName, file.folder, file.deviceName}, i);
    }
    m_list->SelectFirstRow();
}

bool CDlgCurrentDocs::validatePage()
{
    const int selected = m_list->SelectedData();
    if (selected < 0) {
        return false;
    }
    const SyncedFileInfo& file = m_files.at(selected);
    // Choosing the wallet that is already open keeps the user on the page with a notice.
    if (IsSamePath(file.path, m_state.walletPath)) {
        ShowWizardMessage(this, LoadPalvaneText(IDS_ALREADY_OPEN), PromptIcon::Information);
        return false;
    }
    if (!FitsPathBuffer(file.path)) {
        ShowWizardMessage(this, PathTooLongMessage(), PromptIcon::Warning);
        return false;
    }
    // The state changes only after every check has passed.
    m_state.walletPath = file.path;
    m_state.result = WizardWalletChosen;
    return true;
}

CDlgCEPartners::CDlgCEPartners(WizardState& state)
    : ReportListPage(IDD_CEPARTNERS, state,
                     QStringLiteral("Select a device partnership from those listed below. If this "
                                    "list is empty, declare a partnership for your Windows Mobile "
                                    "device in the registry with vessik-reg, as Vessik's README "
                                    "shows."),
                     {{LoadPalvaneText(IDS_COL_DEVICE_NAME), 195},
                      {LoadPalvaneText(IDS_COL_OEM), 195},
                      {LoadPalvaneText(IDS_COL_TYPE), 100}})
{
    SetHeader(*this, IDS_DEVICE_TITLE, IDS_DEVICE_SUBTITLE);
}

void CDlgCEPartners::initializePage()
{
    if (m_initialised) {
        return;
    }
    m_initialised = true;
    m_list->clear();
    QStringList ids;
    if (!EnumPartnerIds(ids)) {
        ShowWizardMessage(this, WizardNoticeText(WizardNotice::PartnershipsUnreadable),
                          PromptIcon::Warning);
    }
    for (const QString& id : std::as_const(ids)) {
        // Every id gets an entry whether or not it loads, so row data stays equal to the entry's
        // index. A partnership that fails to load takes an index but gets no row.
        auto& partner = m_partners.emplace_back(std::make_unique<PartnerInfo>());
        if (partner->Load(id)) {
            m_list->AddRow(
                {partner->GetDisplayName(), partner->GetOemInfo(), partner->GetDeviceType()},
                static_cast<int>(m_partners.size() - 1));
        }
    }
    m_list->SelectFirstRow();
}

PartnerInfo* CDlgCEPartners::SelectedPartner() const
{
    const int selected = m_list->SelectedData();
    return selected >= 0 ? m_partners.at(static_cast<size_t>(selected)).get() : nullptr;
}

bool CDlgCEPartners::validatePage()
{
    PartnerInfo* partner = SelectedPartner();
    if (partner == nullptr) {
        return false;
    }
    // Partnerships without file synchronization need no folder and pass on to an instruction page.
    if (partner->IsFileSyncEnabled()) {
        // A wallet moved to a relative folder would be stored under a path that names another
        // file from another working folder.
        const std::optional<QString> folder = partner->SynchronizedFolder();
        if (!folder) {
            ShowWizardMessage(this, WizardNoticeText(WizardNotice::PartnershipFolderElsewhere)
                                        .arg(partner->GetBriefcasePath()));
            return false;
        }
        // Stored for the folder page, which shows it and moves the wallet under it.
        m_state.partnershipFolder = *folder;
    }
    return true;
}

int CDlgCEPartners::nextId() const
{
    const PartnerInfo* partner = SelectedPartner();
    // With no selection the folder page is still named, but validatePage refuses to leave the page
    // anyway.
    if (partner == nullptr || partner->IsFileSyncEnabled()) {
        return IDD_CEFOLDER;
    }
    return partner->IsSmartphone() ? IDD_CEINSTR_SP : IDD_CEINSTR;
}

CDlgCEFolder::CDlgCEFolder(WizardState& state)
    : WizardStatePage(IDD_CEFOLDER, state),
      m_folder(Identified(new ElidingLabel(Qt::ElideMiddle), DlgCEFolderControl::Folder)),
      m_subfolders(Identified(new QComboBox, DlgCEFolderControl::Subfolders))
{
    SetHeader(*this, IDS_FOLDER_TITLE, IDS_FOLDER_SUBTITLE);
    auto* newSubfolder =
        Identified(new QPushButton(QStringLiteral("New...")), DlgCEFolderControl::NewSubfolder);

    auto* group = new QGroupBox(QStringLiteral("Subfolder (optional)"));
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(m_subfolders, 1);
    groupLayout->addWidget(newSubfolder);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("The special folder for this device is:")));
    layout->addWidget(m_folder);
    layout->addWidget(WrappedLabel(QStringLiteral(
        "The device connection automatically synchronizes all files stored under this folder "
        "every time your device connects. When you press Next, your wallet file will be moved to "
        "this "
        "folder or one of its subfolders.")));
    layout->addWidget(group);
    layout->addStretch();
    connect(newSubfolder, &QPushButton::clicked, this, &CDlgCEFolder::OnNewSubfolder);
}

void CDlgCEFolder::initializePage()
{
    // Showing the page makes nothing: a partnership declared before its folder exists gets
    // the folder when the wallet moves into it.
    m_folder->setText(m_state.partnershipFolder);
    // Runs every time the page is shown, for the partnership folder and each subfolder directly
    // inside it, before the subfolder list is filled.
    RemoveLeftoverCopies(m_state.partnershipFolder);
    for (const QString& name : Subfolders(m_state.partnershipFolder)) {
        RemoveLeftoverCopies(QDir(m_state.partnershipFolder).filePath(name));
    }
    FillSubfolders();
}

void CDlgCEFolder::FillSubfolders(const QString& subfolder)
{
    struct Entry
    {
        QString text;
        QVariant name; // none for "<None>"
    };
    // The "<None>" entry carries an invalid QVariant, which DestinationFolder reads as the
    // partnership folder itself.
    std::vector<Entry> entries{{kNoSubfolder, QVariant()}};
    for (const QString& name : Subfolders(m_state.partnershipFolder)) {
        entries.push_back({name, name});
    }
    // "<None>" is sorted with the names rather than kept first. With folders "b", "A" and "1x" the
    // order is "1x", "<None>", "A", "b". stable_sort keeps names that differ only in case in the
    // order they were listed.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    m_subfolders->clear();
    for (const Entry& entry : entries) {
        m_subfolders->addItem(entry.text, entry.name);
    }
    const int selected = subfolder.isEmpty() ? m_subfolders->findData(QVariant(), Qt::UserRole)
                                             : m_subfolders->findData(subfolder, Qt::UserRole);
    // No match gives -1, which falls back to the first entry.
    m_subfolders->setCurrentIndex(std::max(selected, 0));
}

void CDlgCEFolder::OnNewSubfolder()
{
    CDlgFolder dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const std::optional<QString> name = ValidSubfolderName(dialog.Name());
    const QString path = name ? QDir(m_state.partnershipFolder).filePath(*name) : QString();
    // One message covers an invalid name, a path that is too long, a name already taken and a
    // failed creation.
    if (!name || !FitsPathBuffer(path) || QFileInfo::exists(path) ||
        !platform::MakePrivateFolder(path)) {
        ShowWizardMessage(this, LoadPalvaneText(IDS_SUBFOLDER_FAILED));
    } else {
        // Refilled so the new folder appears in its sorted place and is selected.
        FillSubfolders(*name);
    }
    // Focus returns to the list whether or not the folder was created.
    m_subfolders->setFocus();
}

QString CDlgCEFolder::DestinationFolder() const
{
    const QVariant subfolder = m_subfolders->currentData();
    if (!subfolder.isValid()) {
        return m_state.partnershipFolder;
    }
    return QDir(m_state.partnershipFolder).filePath(subfolder.toString());
}

bool CDlgCEFolder::validatePage()
{
    // The wallet keeps its file name; only its folder changes.
    const QString destination =
        QDir(DestinationFolder()).filePath(QFileInfo(m_state.walletPath).fileName());
    // Example: a wallet already at "<folder>/w.vk2", with "<None>" chosen, gives the same path,
    // and the page refuses to move the wallet onto itself.
    if (IsSamePath(destination, m_state.walletPath)) {
        ShowWizardMessage(this, LoadPalvaneText(IDS_SAME_FOLDER));
        return false;
    }
    if (!FitsPathBuffer(destination)) {
        ShowWizardMessage(this, LoadPalvaneText(IDS_MOVE_FAILED));
        return false;
    }
    const bool replace = PathIsTaken(destination);
    // The question defaults to No, and any answer but Yes keeps the user on the page.
    if (replace && ShowWizardMessage(this, LoadPalvaneText(IDS_CONFIRM_REPLACE), PromptIcon::None,
                                     PromptButtons::YesNo, PromptAnswer::No) != PromptAnswer::Yes) {
        return false;
    }
    // The destination folder is first created here, when Next is pressed, not when the page is
    // shown.
    if (!platform::MakePrivateFolder(DestinationFolder())) {
        ShowWizardMessage(this, LoadPalvaneText(IDS_MOVE_FAILED));
        return false;
    }
    if (const std::optional<QString> failure =
            MoveFailureText(MoveWalletFile(m_state.walletPath, destination, replace), replace)) {
        ShowWizardMessage(this, *failure);
        return false;
    }
    // The wallet path and the result change only after MoveWalletFile reports Moved.
    m_state.walletPath = destination;
    m_state.result = WizardWalletMoved;
    return true;
}

CDlgCEInstr::CDlgCEInstr(WizardState& state) : WizardStatePage(IDD_CEINSTR, state)
{
    SetHeader(*this, IDS_INSTR_TITLE, IDS_INSTR_SUBTITLE);
    auto* instructions = Identified(new RichDocumentView, DlgCEInstrControl::Instructions);
    LoadRtfResource(*instructions, IDR_POCKETPC_INSTRUCTIONS);

    auto* intro = new QHBoxLayout;
    intro->addWidget(IconLabel(IDI_NOT_SYNCED));
    intro->addWidget(WrappedLabel(QStringLiteral(
                         "This device is not properly configured to synchronize files with your "
                         "desktop computer. Here are the steps to set it up:")),
                     1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(intro);
    layout->addWidget(instructions, 1);
}

CDlgCEInstr_SP::CDlgCEInstr_SP(WizardState& state) : WizardStatePage(IDD_CEINSTR_SP, state)
{
    SetHeader(*this, IDS_INSTR_TITLE, IDS_INSTR_SUBTITLE);
    auto* instructions = Identified(new RichDocumentView, DlgCEInstrControl::Instructions);
    // Only the Smartphone page lets its links open through the shell.
    instructions->OpenLinksThroughShell();
    LoadRtfResource(*instructions, IDR_SMARTPHONE_INSTRUCTIONS);

    auto* intro = new QHBoxLayout;
    intro->addWidget(IconLabel(IDI_NOT_SYNCED));
    intro->addWidget(TitleLabel(QStringLiteral("Smartphone synchronization instructions")), 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(intro);
    layout->addWidget(instructions, 1);
}

CDlgFinish::CDlgFinish(WizardState& state)
    : WizardStatePage(IDD_FINISH, state),
      m_closingText(Identified(WrappedLabel({}), DlgFinishControl::ClosingText))
{
    setPixmap(QWizard::WatermarkPixmap, LoadSheetArt(IDB_WATERMARK));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TitleLabel(QStringLiteral("Completing the Wizard")));
    layout->addSpacing(12);
    layout->addWidget(m_closingText);
    layout->addStretch();
    layout->addWidget(WrappedLabel(QStringLiteral("Press Finish to complete this wizard.")));
}

void CDlgFinish::initializePage()
{
    // Any result other than WizardWalletMoved gets the text for a chosen wallet.
    m_closingText->setText(LoadPalvaneText(
        m_state.result == WizardWalletMoved ? IDS_FINISH_MOVED : IDS_FINISH_CHOSEN));
}
