/*
 * Runs a wizard that builds a new sync pair from a desktop file, a device file, or both, copying
 * the missing side across when only one exists. The options page picks the route through nextId.
 * Both goes DesktopDoc, DeviceDoc, Finish. DesktopOnly goes DesktopDoc, then the device copy page.
 * DeviceOnly goes DeviceDoc, then the desktop copy page. Worker pages start a background
 * comparison or copy on Next and advance themselves when it ends. CSyncPairWizard reads paths back
 * from whichever pages the route used, and RunWizard copies the Finish page's paths into the
 * caller's pair.
 */
#include "SyncPairWizard.h"

#include "CommandIds.h"
#include "ControlNames.h"
#include "DlgCEFindFile.h"
#include "NewPairCopy.h"
#include "SyncIcons.h"
#include "SyncStrings.h"
#include "platform/UiPrompts.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Shared by the open dialog on the desktop file page and the save dialog on the desktop copy page.
const QString WalletFilter = QStringLiteral("Vessik 2005 Wallets (*.vk2)");

QLabel* Text(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Yes/No questions default to No, so pressing Enter on an overwrite question does not overwrite.
platform::PromptAnswer Warn(QWidget* owner, const QString& text,
                            platform::PromptButtons buttons = platform::PromptButtons::Ok)
{
    platform::MessagePrompt prompt;
    prompt.text = text;
    prompt.caption = LoadResString(SyncStringId::WizardTitle);
    prompt.icon = platform::PromptIcon::Warning;
    prompt.buttons = buttons;
    if (buttons == platform::PromptButtons::YesNo) {
        prompt.defaultAnswer = platform::PromptAnswer::No;
    }
    prompt.owner = owner;
    return platform::UiPrompts::current().message(prompt);
}

// Only trailing white space is cut; leading spaces stay part of the path, so "a b  " becomes "a b"
// but "  a" is unchanged.
QString TrimmedRight(QString text)
{
    while (!text.isEmpty() && text.back().isSpace()) {
        text.chop(1);
    }
    return text;
}

// Connects to the device; warns the user when it is not there.
bool ConnectOrWarn(CDeviceConnection& connection, QWidget* owner)
{
    if (connection.Connect(nullptr)) {
        return true;
    }
    Warn(owner, LoadResString(SyncStringId::ConnectDevice));
    return false;
}

// A desktop path typed on a page, refused there with a message when it cannot be stored in a
// pair: not made absolute, or longer than a pair holds.
std::optional<QString> StorableDesktopPathOrWarn(const QString& typed, QWidget* owner)
{
    // The length limit is checked on the absolute form because that is what the pair stores; a
    // short relative name can exceed MaxPairPathLength once expanded.
    const auto absolute = AbsoluteDesktopPath(typed);
    if (!absolute) {
        Warn(owner, FormatResString(SyncStringId::DesktopPathNotAbsolute, {typed}));
        return std::nullopt;
    }
    if (absolute->size() > MaxPairPathLength) {
        Warn(owner, LoadResString(SyncStringId::DesktopPathTooLong));
        return std::nullopt;
    }
    return absolute;
}

// Compares only the last path component, lower-cased on both sides, so C:\Docs\Home.dat and \My
// Documents\home.dat match.
bool NamesMatch(const QString& desktopPath, const QString& devicePath)
{
    return FileNamePart(desktopPath, true) == FileNamePart(devicePath, true);
}

QPushButton* BrowseButton(QWidget* parent)
{
    auto* button = new QPushButton(LoadSyncText(SyncText::WizardBrowse), parent);
    SetControlObjectName(*button, PathPageControl::Browse);
    return button;
}

} // namespace

QString FileNamePart(const QString& path, bool lowerCase)
{
    // Takes the later of either separator kind. lastIndexOf gives -1 when a kind is absent, so
    // with no separator at all the whole path is the name. For C:\a/b\c.txt the backslash at index
    // 6 wins and the name is c.txt.
    const qsizetype separator = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    const QString name = path.mid(separator + 1);
    return lowerCase ? name.toLower() : name;
}

PathPage::PathPage(const QString& title, const QString& subtitle, QWidget* parent)
    : QWizardPage(parent), m_edit(new QLineEdit(this))
{
    setTitle(title);
    setSubTitle(subtitle);
    SetControlObjectName(*m_edit, PathPageControl::Path);
    // Each edit re-evaluates isComplete, so Next is enabled only while a non-blank path is typed.
    connect(m_edit, &QLineEdit::textChanged, this, &QWizardPage::completeChanged);
}

QString PathPage::Path() const
{
    return TrimmedRight(m_edit->text());
}

bool PathPage::isComplete() const
{
    return !Path().isEmpty();
}

CSyncPairWizard& PathPage::Wizard() const
{
    // Every page is created by and added to CSyncPairWizard, so the cast holds once the page is in
    // the wizard.
    return *static_cast<CSyncPairWizard*>(wizard());
}

CDlgSyncPairWiz_Options::CDlgSyncPairWiz_Options(QWidget* parent) : QWizardPage(parent)
{
    setTitle(LoadResString(SyncStringId::OptionsTitle));
    setSubTitle(LoadResString(SyncStringId::OptionsSubtitle));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text(LoadSyncText(SyncText::WizardWelcome), this));
    layout->addWidget(Text(LoadSyncText(SyncText::WizardChooseOption), this));
    m_both = new QRadioButton(LoadSyncText(SyncText::WizardOptionBoth), this);
    m_desktopOnly = new QRadioButton(LoadSyncText(SyncText::WizardOptionDesktopOnly), this);
    m_deviceOnly = new QRadioButton(LoadSyncText(SyncText::WizardOptionDeviceOnly), this);
    SetControlObjectName(*m_both, int(PairOption::Both));
    SetControlObjectName(*m_desktopOnly, int(PairOption::DesktopOnly));
    SetControlObjectName(*m_deviceOnly, int(PairOption::DeviceOnly));
    // Both is the route selected when the page first shows.
    m_both->setChecked(true);
    for (QRadioButton* option : {m_both, m_desktopOnly, m_deviceOnly}) {
        layout->addWidget(option);
    }
    layout->addStretch(1);
}

PairOption CDlgSyncPairWiz_Options::Option() const
{
    return m_deviceOnly->isChecked()    ? PairOption::DeviceOnly
           : m_desktopOnly->isChecked() ? PairOption::DesktopOnly
                                        : PairOption::Both;
}

int CDlgSyncPairWiz_Options::nextId() const
{
    // Both and DesktopOnly start at the desktop file page; DeviceOnly skips it and starts at the
    // device file.
    return Option() == PairOption::DeviceOnly ? WizardPageId::DeviceDoc : WizardPageId::DesktopDoc;
}

CDlgSyncPairWiz_DesktopDoc::CDlgSyncPairWiz_DesktopDoc(QWidget* parent)
    : PathPage(LoadResString(SyncStringId::DesktopDocTitle),
               LoadResString(SyncStringId::DesktopDocSubtitle), parent)
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(Text(LoadSyncText(SyncText::DesktopDocIntroduction), this), 0, 0, 1, 2);
    layout->addWidget(m_edit, 1, 0);
    QPushButton* browse = BrowseButton(this);
    layout->addWidget(browse, 1, 1);
    layout->addWidget(Text(LoadSyncText(SyncText::DesktopDocTip), this), 2, 0, 1, 2);
    layout->addWidget(Text(LoadSyncText(SyncText::DesktopDocExamples), this), 3, 0, 1, 2);
    layout->setRowStretch(4, 1);
    // The chosen file replaces the typed path; cancelling the dialog leaves the edit unchanged.
    connect(browse, &QPushButton::clicked, this, [this] {
        platform::FilePrompt prompt;
        prompt.filter = WalletFilter;
        prompt.owner = this;
        if (const auto chosen = platform::UiPrompts::current().openFile(prompt)) {
            m_edit->setText(*chosen);
        }
    });
}

int CDlgSyncPairWiz_DesktopDoc::nextId() const
{
    return Wizard().Option() == PairOption::Both ? WizardPageId::DeviceDoc
                                                 : WizardPageId::SaveDevice;
}

// The path is first refused if it cannot be stored, then it must name an existing file. The
// missing-file message quotes the path as typed, not its absolute form.
bool CDlgSyncPairWiz_DesktopDoc::validatePage()
{
    const auto storable = StorableDesktopPathOrWarn(Path(), this);
    if (!storable) {
        return false;
    }
    if (DesktopFileExists(*storable)) {
        return true;
    }
    Warn(this, FormatResString(SyncStringId::DesktopFileMissing, {Path()}));
    return false;
}

// Status and progress stay hidden until work starts. workFinished is raised by the completion
// callback and routed here to OnWorkDone, which is where the page learns the outcome.
WorkerPage::WorkerPage(const QString& title, const QString& subtitle, const QString& status,
                       QWidget* parent)
    : PathPage(title, subtitle, parent), m_status(new QLabel(status, this)),
      m_progress(new QProgressBar(this))
{
    SetControlObjectName(*m_status, WorkerPageControl::Status);
    SetControlObjectName(*m_progress, WorkerPageControl::Progress);
    m_status->hide();
    m_progress->hide();
    connect(this, &WorkerPage::workFinished, this, &WorkerPage::OnWorkDone);
}

WorkerPage::~WorkerPage() = default;

// Entering the page again forgets an earlier success, so returning to it runs the work again
// rather than skipping it.
void WorkerPage::initializePage()
{
    m_status->hide();
    m_doneFor.clear();
}

bool WorkerPage::isComplete() const
{
    // Next stays disabled while work runs, so the button cannot start a second run.
    return !m_working && PathPage::isComplete();
}

bool WorkerPage::validatePage()
{
    // A path whose work already succeeded passes. OnWorkDone records that path and calls next(),
    // which lands back here. Editing the path afterwards makes the check fail, so the work runs
    // again for the new path.
    if (!m_doneFor.isEmpty() && m_doneFor == Path()) {
        return true;
    }
    // Otherwise the work is only started and the page is held with false until OnWorkDone advances
    // it; a refusal in ReadyToStart has already warned the user.
    if (!m_working && ReadyToStart()) {
        StartWork();
    }
    return false;
}

void WorkerPage::CancelWork()
{
    // Only requests cancellation; OnWorkDone reads the cancelled state when the work ends.
    m_work.cancel();
}

void WorkerPage::StartWork()
{
    // The busy state is set before starting so that Next and Back stay disabled for the whole run.
    m_working = true;
    emit completeChanged();
    wizard()->button(QWizard::BackButton)->setEnabled(false);
    m_status->show();
    m_progress->show();
    const bool started = m_work.start(
        *this,
        [this, job = MakeJob()](const platform::TaskChannel& channel) {
            // Progress reports are posted through the channel instead of calling ShowProgress from
            // the task.
            const CopyProgress progress = [this, channel](qint64 done, qint64 total) {
                channel.post([this, done, total] { ShowProgress(done, total); });
            };
            // The task opens its own connection and hands it the cancel token, so cancelling can
            // stop a long comparison or copy. A failed connect counts as a failed job.
            CDeviceConnection connection;
            connection.WatchCancel(channel.token());
            return connection.Connect(nullptr) && job(connection, progress);
        },
        [this](bool result) { emit workFinished(result); });
    // Work that cannot start has failed.
    if (!started) {
        // Calling OnWorkDone directly clears the busy state set above and lets Finished report the
        // failure.
        OnWorkDone(false);
    }
}

void WorkerPage::ShowProgress(qint64 done, qint64 total)
{
    m_progress->setRange(0, 1000);
    // The bar is scaled to 1000 steps, and done * 1000 is computed in 64 bits before dividing. For
    // 3 MB done of 12 MB it reads 250; a total of 0 shows 0 instead of dividing by zero.
    m_progress->setValue(total > 0 ? int(done * 1000 / total) : 0);
}

void WorkerPage::OnWorkDone(bool result)
{
    // The cancelled state is read first so that Finished can tell a cancelled run from a failed
    // one.
    const bool cancelled = m_work.isCancelled();
    m_working = false;
    // The path is recorded before next(), because next() calls validatePage, which lets the page
    // go only when the path matches m_doneFor.
    if (Finished(result, cancelled)) {
        m_doneFor = Path();
        wizard()->next();
        return;
    }
    // After failure or cancellation the page returns to editing: indicators hidden, Next
    // re-evaluated and Back enabled again.
    m_status->hide();
    m_progress->hide();
    emit completeChanged();
    wizard()->button(QWizard::BackButton)->setEnabled(true);
}

CDlgSyncPairWiz_DeviceDoc::CDlgSyncPairWiz_DeviceDoc(QWidget* parent)
    : WorkerPage(LoadResString(SyncStringId::DeviceDocTitle),
                 LoadResString(SyncStringId::DeviceDocSubtitle),
                 LoadSyncText(SyncText::CompareStatus), parent)
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(Text(LoadSyncText(SyncText::DeviceDocIntroduction), this), 0, 0, 1, 2);
    layout->addWidget(m_edit, 1, 0);
    QPushButton* browse = BrowseButton(this);
    layout->addWidget(browse, 1, 1);
    layout->addWidget(Text(LoadSyncText(SyncText::DeviceDocBrowseHint), this), 2, 0, 1, 2);
    layout->addWidget(Text(LoadSyncText(SyncText::DeviceDocExamples), this), 3, 0, 1, 2);
    layout->addWidget(m_status, 4, 0, 1, 2);
    layout->addWidget(m_progress, 5, 0, 1, 2);
    layout->setRowStretch(6, 1);
    connect(browse, &QPushButton::clicked, this, &CDlgSyncPairWiz_DeviceDoc::Browse);
}

void CDlgSyncPairWiz_DeviceDoc::Browse()
{
    CDeviceConnection connection;
    if (!ConnectOrWarn(connection, this)) {
        return;
    }
    CDlgCEFindFile finder(*connection.DeviceFiles(), this);
    if (finder.exec() == QDialog::Accepted) {
        m_edit->setText(finder.Path());
    }
}

int CDlgSyncPairWiz_DeviceDoc::nextId() const
{
    return Wizard().Option() == PairOption::Both ? WizardPageId::Finish : WizardPageId::SaveDesktop;
}

bool CDlgSyncPairWiz_DeviceDoc::validatePage()
{
    if (Wizard().Option() == PairOption::Both) {
        return WorkerPage::validatePage();
    }
    CDeviceConnection connection;
    // Outside Both this page only checks that the device file exists and runs no comparison;
    // FilesDiffer ignores this page on those routes.
    return DeviceFileFoundOrWarn(connection);
}

bool CDlgSyncPairWiz_DeviceDoc::DeviceFileFoundOrWarn(CDeviceConnection& connection)
{
    // A failed connection and a missing file give the same missing-file message.
    if (connection.Connect(nullptr) && connection.DeviceFileExists(Path())) {
        return true;
    }
    Warn(this, FormatResString(SyncStringId::DeviceFileMissing, {Path()}));
    return false;
}

// Runs before the comparison starts. The names must match, the file must exist on the device, and
// no pair with these paths may already exist for this device. Each failure has already warned the
// user.
bool CDlgSyncPairWiz_DeviceDoc::ReadyToStart()
{
    if (!NamesMatch(Wizard().DesktopPath(), Path())) {
        Warn(this, LoadResString(SyncStringId::NamesMustMatch));
        return false;
    }
    CDeviceConnection connection;
    return DeviceFileFoundOrWarn(connection) && !Wizard().AlreadyPairedOrWarn(connection, this);
}

WorkerPage::Job CDlgSyncPairWiz_DeviceDoc::MakeJob() const
{
    return [desktop = Wizard().DesktopPath(), device = Path()](CDeviceConnection& connection,
                                                               const CopyProgress& progress) {
        // The comparison's answer is the job's result, so files that differ come back as false,
        // just like a failed run.
        return connection.HoldSameBytes(desktop, device, progress);
    };
}

bool CDlgSyncPairWiz_DeviceDoc::Finished(bool sameBytes, bool cancelled)
{
    // A cancelled comparison keeps the page. Otherwise the page advances, and a false result is
    // recorded as differing files, which makes the new pair start in conflict.
    if (cancelled) {
        return false;
    }
    m_filesDiffer = !sameBytes;
    return true;
}

CopyPage::CopyPage(const QString& title, const QString& subtitle, const QString& side,
                   QWidget* parent)
    : WorkerPage(title, subtitle, LoadSyncText(SyncText::CopyStatus).arg(side), parent),
      m_introduction(Text(LoadSyncText(SyncText::CopyIntroduction).arg(side), this))
{
}

bool CopyPage::Finished(bool copied, bool cancelled)
{
    // A cancelled copy stays silent and only a failure warns; in both cases the page stays unless
    // the copy succeeded.
    if (!copied && !cancelled) {
        Warn(this, LoadResString(SyncStringId::CopyFailed));
    }
    return copied;
}

CDlgSyncPairWiz_SavePath_Device::CDlgSyncPairWiz_SavePath_Device(QWidget* parent)
    : CopyPage(LoadResString(SyncStringId::SaveDeviceTitle),
               LoadResString(SyncStringId::SaveDeviceSubtitle), LoadSyncText(SyncText::DeviceSide),
               parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_introduction);
    layout->addWidget(m_edit);
    layout->addWidget(Text(LoadSyncText(SyncText::SaveDeviceCareful), this));
    layout->addWidget(Text(LoadSyncText(SyncText::SaveDeviceExample), this));
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addStretch(1);
}

void CDlgSyncPairWiz_SavePath_Device::initializePage()
{
    // The base reset runs first, so an earlier copy's success is forgotten before the path is
    // proposed again.
    CopyPage::initializePage();
    CDeviceConnection connection;
    // Proposes the device's personal folder plus the desktop file's name in its original case. If
    // the device is absent or reports no folder, the edit keeps its current text.
    if (connection.Connect(nullptr) && !connection.PersonalFolder().isEmpty()) {
        m_edit->setText(connection.PersonalFolder() + u'\\' +
                        FileNamePart(Wizard().DesktopPath(), false));
    }
}

bool CDlgSyncPairWiz_SavePath_Device::ReadyToStart()
{
    if (!NamesMatch(Wizard().DesktopPath(), Path())) {
        Warn(this, LoadResString(SyncStringId::NamesMustMatch));
        return false;
    }
    CDeviceConnection connection;
    if (!ConnectOrWarn(connection, this) || Wizard().AlreadyPairedOrWarn(connection, this)) {
        return false;
    }
    // An existing device file is replaced only when the user answers Yes to the overwrite
    // question.
    return !connection.DeviceFileExists(Path()) ||
           Warn(this, FormatResString(SyncStringId::OverwriteDeviceFile, {Path()}),
                platform::PromptButtons::YesNo) == platform::PromptAnswer::Yes;
}

WorkerPage::Job CDlgSyncPairWiz_SavePath_Device::MakeJob() const
{
    return [desktop = Wizard().DesktopPath(), device = Path()](CDeviceConnection& connection,
                                                               const CopyProgress& progress) {
        // The wizard's DesktopPath is the desktop page's text made absolute, so the source is the
        // file validated there.
        return CopyForNewPair(connection, CopyDirection::DesktopToDevice, desktop, device,
                              progress);
    };
}

CDlgSyncPairWiz_SavePath_Desktop::CDlgSyncPairWiz_SavePath_Desktop(QWidget* parent)
    : CopyPage(LoadResString(SyncStringId::SaveDesktopTitle),
               LoadResString(SyncStringId::SaveDesktopSubtitle),
               LoadSyncText(SyncText::DesktopSide), parent)
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_introduction, 0, 0, 1, 2);
    layout->addWidget(m_edit, 1, 0);
    QPushButton* browse = BrowseButton(this);
    layout->addWidget(browse, 1, 1);
    layout->addWidget(Text(LoadSyncText(SyncText::SaveDesktopBrowseHint), this), 2, 0, 1, 2);
    layout->addWidget(Text(LoadSyncText(SyncText::SaveDesktopExample), this), 3, 0, 1, 2);
    layout->addWidget(m_status, 4, 0, 1, 2);
    layout->addWidget(m_progress, 5, 0, 1, 2);
    layout->setRowStretch(6, 1);
    connect(browse, &QPushButton::clicked, this, &CDlgSyncPairWiz_SavePath_Desktop::Browse);
}

void CDlgSyncPairWiz_SavePath_Desktop::Browse()
{
    platform::FilePrompt prompt;
    // The save dialog suggests the device file's name, since both names must match.
    prompt.fileName = FileNamePart(Wizard().DevicePath(), false);
    prompt.filter = WalletFilter;
    prompt.confirmOverwrite = true;
    prompt.owner = this;
    const auto chosen = platform::UiPrompts::current().saveFile(prompt);
    if (!chosen) {
        return;
    }
    if (!NamesMatch(*chosen, Wizard().DevicePath())) {
        Warn(this, LoadResString(SyncStringId::NamesMustMatch));
        return;
    }
    // Remembers a path whose overwrite the save dialog has already confirmed, so ReadyToStart does
    // not ask a second time.
    m_browsedPath = *chosen;
    m_edit->setText(*chosen);
}

bool CDlgSyncPairWiz_SavePath_Desktop::ReadyToStart()
{
    // The typed path must be storable; the user was warned if it is not.
    if (!StorableDesktopPathOrWarn(Path(), this)) {
        return false;
    }
    CDeviceConnection connection;
    if (!ConnectOrWarn(connection, this) || Wizard().AlreadyPairedOrWarn(connection, this)) {
        return false;
    }
    // The save dialog has asked already for a file chosen with Browse.
    if (Path() != m_browsedPath && QFileInfo::exists(Path())) {
        const QString question =
            FormatPrintfText(LoadSyncText(SyncText::OverwriteDesktopFile), {Path()});
        return Warn(this, question, platform::PromptButtons::YesNo) == platform::PromptAnswer::Yes;
    }
    return true;
}

WorkerPage::Job CDlgSyncPairWiz_SavePath_Desktop::MakeJob() const
{
    // On this route the wizard takes DesktopPath from this page, made absolute, and DevicePath
    // from the device file page.
    return [desktop = Wizard().DesktopPath(), device = Wizard().DevicePath()](
               CDeviceConnection& connection, const CopyProgress& progress) {
        return CopyForNewPair(connection, CopyDirection::DeviceToDesktop, desktop, device,
                              progress);
    };
}

CDlgSyncPairWiz_Finish::CDlgSyncPairWiz_Finish(QWidget* parent) : QWizardPage(parent)
{
    setTitle(LoadResString(SyncStringId::FinishTitle));
    setSubTitle(LoadResString(SyncStringId::FinishSubtitle));
    // Marking this page final lets Finish accept the wizard from here.
    setFinalPage(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text(LoadSyncText(SyncText::FinishIntroduction), this));
    m_desktop = new QLineEdit(this);
    SetControlObjectName(*m_desktop, DlgSyncPairWiz_FinishControl::DesktopPath);
    m_device = new QLineEdit(this);
    SetControlObjectName(*m_device, DlgSyncPairWiz_FinishControl::DevicePath);
    for (QLineEdit* edit : {m_desktop, m_device}) {
        edit->setReadOnly(true);
        layout->addWidget(edit);
    }
    layout->addWidget(Text(LoadSyncText(SyncText::FinishNoConflicts), this));
    layout->addWidget(Text(LoadSyncText(SyncText::FinishRenamed), this));
    layout->addWidget(Text(LoadSyncText(SyncText::FinishPressFinish), this));
    layout->addStretch(1);
}

void CDlgSyncPairWiz_Finish::initializePage()
{
    const auto& sheet = *static_cast<CSyncPairWizard*>(wizard());
    // The pages refused paths too long to store, so nothing is cut here.
    m_desktopPath = sheet.DesktopPath();
    m_devicePath = sheet.DevicePath();
    m_desktop->setText(m_desktopPath);
    m_device->setText(m_devicePath);
}

CSyncPairWizard::CSyncPairWizard(QWidget* parent) : QWizard(parent)
{
    setWindowTitle(LoadResString(SyncStringId::WizardTitle));
    setWizardStyle(QWizard::ModernStyle);
    // With no Back on Finish and cancellation ignored in reject, the Finish page can only be
    // accepted.
    setOption(QWizard::NoBackButtonOnLastPage, true);
    setPixmap(QWizard::LogoPixmap, LoadWizardBanner());
    // The commit button carries the same label as Next.
    setButtonText(QWizard::CommitButton, buttonText(QWizard::NextButton));
    setPage(WizardPageId::Options, new CDlgSyncPairWiz_Options(this));
    setPage(WizardPageId::DesktopDoc, new CDlgSyncPairWiz_DesktopDoc(this));
    setPage(WizardPageId::DeviceDoc, new CDlgSyncPairWiz_DeviceDoc(this));
    setPage(WizardPageId::SaveDesktop, new CDlgSyncPairWiz_SavePath_Desktop(this));
    setPage(WizardPageId::SaveDevice, new CDlgSyncPairWiz_SavePath_Device(this));
    setPage(WizardPageId::Finish, new CDlgSyncPairWiz_Finish(this));
    setStartId(WizardPageId::Options);
}

PairOption CSyncPairWizard::Option() const
{
    return static_cast<CDlgSyncPairWiz_Options*>(page(WizardPageId::Options))->Option();
}

QString CSyncPairWizard::DesktopPath() const
{
    // On DeviceOnly the desktop path is typed on the desktop copy page, otherwise on DesktopDoc;
    // DevicePath mirrors this, using the device copy page for DesktopOnly.
    const int id =
        Option() == PairOption::DeviceOnly ? WizardPageId::SaveDesktop : WizardPageId::DesktopDoc;
    const QString typed = static_cast<PathPage*>(page(id))->Path();
    // Falls back to the typed text when it cannot be made absolute, so callers still get a path to
    // show.
    return AbsoluteDesktopPath(typed).value_or(typed);
}

QString CSyncPairWizard::DevicePath() const
{
    const int id =
        Option() == PairOption::DesktopOnly ? WizardPageId::SaveDevice : WizardPageId::DeviceDoc;
    return static_cast<PathPage*>(page(id))->Path();
}

bool CSyncPairWizard::FilesDiffer() const
{
    // Only the Both route compares files; the other routes always report no difference.
    return Option() == PairOption::Both &&
           static_cast<CDlgSyncPairWiz_DeviceDoc*>(page(WizardPageId::DeviceDoc))->FilesDiffer();
}

bool CSyncPairWizard::AlreadyPairedOrWarn(const CDeviceConnection& connection, QWidget* page) const
{
    // The candidate carries both paths and the connected device's id. It is checked only against
    // the pairs loaded for that device.
    CSyncPair candidate;
    candidate.SetDesktopPath(DesktopPath());
    candidate.SetDevicePath(DevicePath());
    candidate.SetDeviceID(connection.DeviceIdText());
    CSyncPairList pairs;
    // Without a Pairs key there is no pair to meet.
    (void)pairs.LoadPairs(connection.DeviceIdText());
    if (!pairs.IsAlreadyPaired(candidate)) {
        return false;
    }
    Warn(page, LoadResString(SyncStringId::AlreadyPaired));
    return true;
}

CDlgSyncPairWiz_Finish& CSyncPairWizard::FinishPage() const
{
    return *static_cast<CDlgSyncPairWiz_Finish*>(page(WizardPageId::Finish));
}

void CSyncPairWizard::reject()
{
    // Cancelling on the Finish page does nothing.
    if (currentId() == WizardPageId::Finish) {
        return;
    }
    // While a page is working, cancelling stops the work instead of closing the wizard. The page
    // stays open and returns to editing when the work ends.
    if (auto* working = dynamic_cast<WorkerPage*>(currentPage()); working && working->IsWorking()) {
        working->CancelWork();
        return;
    }
    QWizard::reject();
}

int RunWizard(CSyncPair& pair, QWidget* owner)
{
    CSyncPairWizard wizard(owner);
    // A cancelled or closed wizard leaves the pair untouched and returns 0.
    if (wizard.exec() != QDialog::Accepted) {
        return 0;
    }
    // Paths come from the Finish page's copies, taken when that page was shown, not reread from
    // the editing pages.
    pair.SetDesktopPath(wizard.FinishPage().DesktopPath());
    pair.SetDevicePath(wizard.FinishPage().DevicePath());
    pair.SetStartsInConflict(wizard.FilesDiffer());
    return 1;
}
