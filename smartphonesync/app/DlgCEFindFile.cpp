/*
 * Builds the device file search dialog and runs the walk as a platform::BackgroundTask. The worker
 * runs CDeviceFileSearch, whose listener posts each folder pattern and found path through the task
 * channel so the labels and list change on the dialog's side, and the finish callback calls
 * OnSearchFinished. Until that call the dialog refuses to close or accept; afterwards OK needs a
 * selected entry and stores its text as the chosen path.
 */
#include "DlgCEFindFile.h"

#include "CommandIds.h"
#include "ControlNames.h"
#include "DeviceFileSearch.h"
#include "SyncIcons.h"
#include "SyncStrings.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int PatternWidth = 320;

} // namespace

CDlgCEFindFile::CDlgCEFindFile(platform::FileStore& deviceFiles, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(LoadSyncText(SyncText::FindFileTitle));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(LoadSyncIcon(IconId::FindFile).pixmap(32, 32));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    m_status = new QLabel(LoadSyncText(SyncText::FindFileSearching), this);
    SetControlObjectName(*m_status, DlgCEFindFileControl::Status);
    m_folder = new QLabel(this);
    SetControlObjectName(*m_folder, DlgCEFindFileControl::Folder);
    m_folder->setMinimumWidth(PatternWidth);
    texts->addWidget(m_status);
    texts->addWidget(m_folder);
    top->addLayout(texts, 1);
    layout->addLayout(top);
    m_list = new QListWidget(this);
    SetControlObjectName(*m_list, DlgCEFindFileControl::List);
    m_list->setSortingEnabled(true);
    layout->addWidget(m_list, 1);
    auto* buttons = new QDialogButtonBox(this);
    m_stop = buttons->addButton(LoadSyncText(SyncText::FindFileStop), QDialogButtonBox::ActionRole);
    SetControlObjectName(*m_stop, DlgCEFindFileControl::Stop);
    m_ok = buttons->addButton(QDialogButtonBox::Ok);
    SetControlObjectName(*m_ok, DialogButtonId::Ok);
    m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
    SetControlObjectName(*m_cancel, DialogButtonId::Cancel);
    // OK and Cancel stay off until OnSearchFinished; Stop only asks the walk to end.
    m_ok->setEnabled(false);
    m_cancel->setEnabled(false);
    layout->addWidget(buttons);
    connect(m_ok, &QPushButton::clicked, this, &CDlgCEFindFile::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CDlgCEFindFile::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_searchFinished) {
            accept();
        }
    });

    connect(m_stop, &QPushButton::clicked, this, [this] { m_search.cancel(); });
    const bool started = m_search.start(
        *this,
        [this, &deviceFiles](const platform::TaskChannel& channel) {
            CDeviceFileSearch search(deviceFiles,
                                     CDeviceFileSearch::Listener{
                                         [this, channel](const QString& pattern) {
                                             // The pattern is captured by value, so the posted job
                                             // holds its own copy of the string.
                                             channel.post([this, pattern] { ShowFolder(pattern); });
                                         },
                                         [this, channel](const QString& path) {
                                             channel.post([this, path] { m_list->addItem(path); });
                                         }});
            search.Run(channel.token());
        },
        [this] { OnSearchFinished(); });
    // A search that cannot start ends at once, having found nothing.
    if (!started) {
        OnSearchFinished();
    }
}

CDlgCEFindFile::~CDlgCEFindFile() = default;

void CDlgCEFindFile::ShowFolder(const QString& pattern)
{
    // Long patterns are cut in the middle to fit 320 pixels, keeping both the start and the end of
    // the path.
    m_folder->setText(m_folder->fontMetrics().elidedText(pattern, Qt::ElideMiddle, PatternWidth));
}

void CDlgCEFindFile::OnSearchFinished()
{
    m_searchFinished = true;
    // OK stays off when nothing was found, since accept needs an item to pick.
    m_ok->setEnabled(m_list->count() > 0);
    m_cancel->setEnabled(true);
    m_stop->setEnabled(false);
    m_status->setText(LoadResString(SyncStringId::SelectDeviceFile));
    m_folder->clear();
    emit searchFinished();
}

void CDlgCEFindFile::accept()
{
    const QListWidgetItem* selected = m_list->currentItem();
    // The current item can exist without being selected, so both are checked.
    if (!m_searchFinished || selected == nullptr || !selected->isSelected()) {
        return;
    }
    // At most the first 260 characters of the path are kept.
    m_path = selected->text().left(260);
    QDialog::accept();
}

void CDlgCEFindFile::done(int result)
{
    // Escape and the close box do nothing while the walk runs.
    if (!m_searchFinished) {
        return;
    }
    QDialog::done(result);
}
