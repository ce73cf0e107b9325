/*
 * An icon picker dialog with two tab pages: built-in icon numbers 1 to 3 and 101 to 207, and
 * custom .ico file names from the icons folder set in the settings. A page fills its list only
 * when it is first shown. On OK, or when an item is chosen, the sheet applies every page that has
 * been shown; a page that is not the current tab clears its result, and a current page with no
 * selection keeps the sheet open on it. ShowIconPicker hands back the built-in number, or the
 * default when it is 0, together with the custom name. The device edition lays the pages out by
 * hand, picks on a single click and uses a command bar instead of OK and Cancel.
 */
#include "walletui/IconPickers.h"

#include "DeviceDialogPlacement.h"
#include "DialogSupport.h"
#include "platform/ShellOpen.h"
#include "walletui/AppSettings.h"
#include "walletui/ControlIds.h"
#include "walletui/DeviceLayout.h"
#include "walletui/DialogButtons.h"
#include "walletui/Edition.h"
#include "walletui/StringTable.h"
#include "walletui/WaitCursor.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The built-in icons offered: 1 to 3, then 101 to 207. The library holds more.
constexpr int kFirstWalletIcon = 1;
constexpr int kLastWalletIcon = 3;
constexpr int kFirstPictureIcon = 101;
constexpr int kLastPictureIcon = 207;

const QString kCustomIconFilter = QStringLiteral("*.ico");

QString IconsFolder()
{
    return CAppSettings::current().IconsPath;
}

// In single selection mode this is the only selected item, or nullptr when there is none.
QListWidgetItem* SelectedItem(const QListWidget& list)
{
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

} // namespace

CIconPickerPage::CIconPickerPage(QWidget* parent) : QWidget(parent), m_list(new QListWidget(this))
{
    SetControlId(m_list, IconPickerPageControl::IconList);
    m_list->setViewMode(QListView::IconMode);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWrapping(true);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CIconPickerPage::iconChosen);
    // On the device edition one tap picks; the list then has no layout and is sized in resizeEvent
    // instead.
    if (IsDeviceEdition()) {
        connect(m_list, &QListWidget::itemClicked, this, &CIconPickerPage::iconChosen);
    } else {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_list);
    }
}

bool CIconPickerPage::IsActivePage() const
{
    // QTabWidget puts its pages inside a stacked widget, so the ancestors are searched for the tab
    // widget; a page that is not in tabs counts as active.
    for (const QWidget* ancestor = parentWidget(); ancestor != nullptr;
         ancestor = ancestor->parentWidget()) {
        if (const auto* tabs = qobject_cast<const QTabWidget*>(ancestor)) {
            return tabs->currentWidget() == this;
        }
    }
    return true;
}

CCustomImageList& CIconPickerPage::ResetImages()
{
    m_images.CreateList(true, 0);
    // The list's icon size follows the image list just made.
    m_list->setIconSize(m_images.GetIconSize());
    return m_images;
}

void CIconPickerPage::SelectItem(QListWidgetItem* item)
{
    m_list->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
    m_list->scrollToItem(item);
    m_list->setFocus();
}

void CIconPickerPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Filling waits for the first show, so a tab that is never opened never loads its icons.
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
}

void CIconPickerPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (IsDeviceEdition()) {
        // Fits the list to the page by hand, since the device edition gives the page no layout.
        FitControlToClient(*this, IconPickerPageControl::IconList, 0);
    }
}

CDlgIcons1::CDlgIcons1(int iconId, QWidget* parent) : CIconPickerPage(parent), m_iconId(iconId) {}

QList<int> CDlgIcons1::OfferedIconNumbers()
{
    QList<int> numbers;
    for (int number = kFirstWalletIcon; number <= kLastWalletIcon; ++number) {
        numbers.append(number);
    }
    for (int number = kFirstPictureIcon; number <= kLastPictureIcon; ++number) {
        numbers.append(number);
    }
    return numbers;
}

bool CDlgIcons1::OnApply()
{
    // The result belongs to whichever tab is current; this page then gives 0, which ShowIconPicker
    // replaces with the default.
    if (!IsActivePage()) {
        m_iconId = 0;
        return true;
    }
    const QListWidgetItem* selected = SelectedItem(*GetList());
    if (selected == nullptr) {
        return false;
    }
    // The icon number stored on the item, not its text, since wallet icons are shown as 001 to
    // 003.
    m_iconId = selected->data(Qt::UserRole).toInt();
    return true;
}

void CDlgIcons1::OnInitDialog()
{
    FillIconList();
}

void CDlgIcons1::FillIconList()
{
    const WaitCursor waitCursor;
    CCustomImageList& images = ResetImages();
    QListWidget* list = GetList();
    list->setUpdatesEnabled(false);
    QListWidgetItem* current = nullptr;
    for (const int number : OfferedIconNumbers()) {
        // Wallet icons 1 to 3 show as 001, 002, 003; picture icons show their plain number.
        const QString text = number <= kLastWalletIcon ? QStringLiteral("00%1").arg(number)
                                                       : QString::number(number);
        auto* item = new QListWidgetItem(text, list);
        item->setIcon(images.GetIcon(images.AddBuiltInIcon(number)));
        item->setData(Qt::UserRole, number);
        if (current == nullptr && number == m_iconId) {
            current = item;
        }
    }
    list->setUpdatesEnabled(true);
    // Falls back to the first item when the current number is not offered.
    SelectItem(current != nullptr ? current : list->item(0));
}

CDlgIcons2::CDlgIcons2(QString iconPath, QWidget* parent)
    : CIconPickerPage(parent), m_iconPath(std::move(iconPath))
{
    // The folder row goes into the base class's vertical layout, which exists only outside the
    // device edition.
    if (!IsDeviceEdition()) {
        AddFolderControls();
    }
}

void CDlgIcons2::AddFolderControls()
{
    auto* folder = new QLineEdit(this);
    SetControlId(folder, DlgIcons2Control::IconsFolder);
    folder->setReadOnly(true);
    auto* open = new QPushButton(QStringLiteral("..."), this);
    SetControlId(open, DlgIcons2Control::OpenIconsFolder);
    connect(open, &QPushButton::clicked, this,
            [] { platform::ShellOpen::openFolder(IconsFolder()); });

    auto* row = new QHBoxLayout;
    row->addWidget(folder, 1);
    row->addWidget(open);
    // The base constructor made this QVBoxLayout; the label and the folder row go above the list.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->insertWidget(0, new QLabel(QStringLiteral("Custom icons folder:"), this));
    layout->insertLayout(1, row);
}

bool CDlgIcons2::OnApply()
{
    if (!IsActivePage()) {
        m_iconPath.clear();
        return true;
    }
    const QListWidgetItem* selected = SelectedItem(*GetList());
    if (selected == nullptr) {
        return false;
    }
    // The item's text is the icon's file name without its extension.
    m_iconPath = selected->text();
    return true;
}

void CDlgIcons2::OnInitDialog()
{
    if (auto* folder = FindControl<QLineEdit>(this, DlgIcons2Control::IconsFolder)) {
        folder->setText(IconsFolder());
    }
    FillIconList();
}

void CDlgIcons2::FillIconList()
{
    const QString folder = IconsFolder();
    // With no folder set the list stays empty and nothing can be selected, so OK on this tab keeps
    // the sheet open.
    if (folder.isEmpty()) {
        return;
    }
    const WaitCursor waitCursor;
    CCustomImageList& images = ResetImages();
    QListWidget* list = GetList();
    list->setUpdatesEnabled(false);
    QListWidgetItem* current = nullptr;
    for (const QString& name : ListCustomIconNames(folder)) {
        auto* item = new QListWidgetItem(name, list);
        item->setIcon(images.GetIcon(images.AddCustomIcon(name, 0)));
        // The current name matches regardless of case; with no match nothing is selected.
        if (current == nullptr && name.compare(m_iconPath, Qt::CaseInsensitive) == 0) {
            current = item;
        }
    }
    list->setUpdatesEnabled(true);
    if (current != nullptr) {
        SelectItem(current);
    }
}

QStringList ListCustomIconNames(const QString& folder)
{
    // The extension counts in any case ("Red.ICO"); the names themselves are exact.
    const QFileInfoList files =
        QDir(folder).entryInfoList({kCustomIconFilter}, QDir::Files | QDir::Hidden, QDir::NoSort);
    QStringList names;
    for (const QFileInfo& file : files) {
        const QString fileName = file.fileName();
        // The name is everything before the last dot, so Red.ico gives Red.
        const QString name = fileName.left(fileName.lastIndexOf(QLatin1Char('.')));
        if (IsCustomIconName(name)) {
            names.append(name);
        }
    }
    // Red.ico and Red.ICO in one folder give one name.
    names.removeDuplicates();
    std::sort(names.begin(), names.end(), SortsBefore);
    return names;
}

// The pages are made without a parent; addTab reparents them into the tab widget.
CIconPickerSheet::CIconPickerSheet(int iconId, const QString& iconPath, QWidget* parent)
    : QDialog(parent), m_tabs(new QTabWidget(this)), m_builtIn(new CDlgIcons1(iconId)),
      m_custom(new CDlgIcons2(iconPath))
{
    setWindowTitle(LoadResString(EditionText::SelectIcon));
    m_tabs->addTab(m_builtIn, QStringLiteral("Built-In"));
    m_tabs->addTab(m_custom, QStringLiteral("Custom"));
    // A sheet opened with a custom path starts on the custom tab.
    if (!iconPath.isEmpty()) {
        m_tabs->setCurrentWidget(m_custom);
    }
    for (CIconPickerPage* page : Pages()) {
        // Choosing an icon on either page goes through accept, so the same checks apply as for OK.
        connect(page, &CIconPickerPage::iconChosen, this, &CIconPickerSheet::accept);
    }
    AddCommands();
}

void CIconPickerSheet::AddCommands()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    if (!IsDeviceEdition()) {
        AddOkCancelRow(*this, *layout, QStringLiteral("OK"));
        return;
    }
    m_tabs->setTabPosition(QTabWidget::South);
    // Cannot fail: the bar's parent is this window.
    (void)m_commandBar.CreateBar(this, true);
    // The command bar covers the bottom of the sheet.
    layout->setContentsMargins(0, 0, 0, m_commandBar.sizeHint().height());
    CoverOwnerWindow(*this);
}

void CIconPickerSheet::accept()
{
    for (CIconPickerPage* page : Pages()) {
        // A page never shown keeps the value it was constructed with and is skipped; a page that
        // refuses is brought to the front and the sheet stays open.
        if (page->IsInitialized() && !page->OnApply()) {
            m_tabs->setCurrentWidget(page);
            return;
        }
    }
    QDialog::accept();
}

bool ShowIconPicker(int& iconId, QString& iconPath, int defaultId, QWidget* parent)
{
    CIconPickerSheet sheet(iconId, iconPath, parent);
    if (sheet.exec() != QDialog::Accepted) {
        return false;
    }
    iconId = sheet.BuiltInPage().GetIconId();
    iconPath = sheet.CustomPage().GetIconPath();
    // 0 means the built-in tab was not current when the sheet was accepted.
    if (iconId == 0) {
        iconId = defaultId;
    }
    return true;
}

void ShowObjectIcon(const CBaseObject* object, QWidget& dialog)
{
    // Does nothing when the dialog has no device picture label.
    if (auto* picture = FindControl<QLabel>(&dialog, ObjectIconControl::DevicePicture)) {
        ShowObjectIcon(object, *picture);
    }
}

void ShowObjectIcon(const CBaseObject* object, QLabel& picture)
{
    CCustomImageList images;
    // A one-entry image list holds just this object's icon.
    images.CreateList(true, 1);
    // Shown at its own size: the 32-pixel icons of a high-resolution screen's large list
    // are never stretched.
    picture.setScaledContents(false);
    picture.setPixmap(images.GetImage(images.AddObjectIcon(object, 0)));
}
