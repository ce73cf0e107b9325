#include "walletui/DlgFind.h"

#include "DeviceDialogPlacement.h"
#include "DialogSupport.h"
#include "ItemViewSupport.h"
#include "NamedTreeItem.h"
#include "brennic/DataLayer.h"
#include "walletui/AppFonts.h"
#include "walletui/ControlIds.h"
#include "walletui/DeviceLayout.h"
#include "walletui/DialogButtons.h"
#include "walletui/DialogHeader.h"
#include "walletui/Edition.h"
#include "walletui/SharedWallet.h"
#include "walletui/StringTable.h"
#include "walletui/WaitCursor.h"
#include "walletui/WalletHolder.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kDefaultCardIcon = 2;
constexpr int kFindMenuId = 400;

// A row of the result list: a found card, sorted by its name.
class ResultItem : public NamedTreeItem
{
public:
    explicit ResultItem(CCard* card) : m_card(card) {}

    CCard* Card() const { return m_card; }

private:
    CCard* m_card;
};

// The card of a result row; null for no row.
CCard* CardOf(const QTreeWidgetItem* item)
{
    const auto* result = dynamic_cast<const ResultItem*>(item);
    return result != nullptr ? result->Card() : nullptr;
}

MenuResource FindMenu()
{
    return MenuResource{kFindMenuId,
                        {MenuItem{IDOK, QStringLiteral("Find"), {}},
                         MenuItem{IDCANCEL, QStringLiteral("Close"), {}}}};
}

} // namespace

CDlgFind::CDlgFind(QWidget* parent)
    : QDialog(parent), m_textEdit(new QLineEdit(this)),
      m_matchCase(new QCheckBox(QStringLiteral("Match case"), this)),
      m_resultList(new QTreeWidget(this)), m_icons(std::make_unique<ItemIcons>())
{
    setWindowTitle(QStringLiteral("Find"));
    SetControlId(m_resultList, DlgFindControl::ResultList);
    m_resultList->setColumnCount(1);
    m_resultList->setHeaderLabels({LoadResString(EditionText::FoundCards)});
    m_resultList->setRootIsDecorated(false);
    // Every row is one line of the list's font beside an icon of the list's size: thousands
    // of rows are laid out without measuring each.
    m_resultList->setUniformRowHeights(true);
    m_resultList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_resultList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are sorted when they are listed and when one is renamed, not by the view.
    KeepHeaderUnsorted();
    m_resultList->header()->setStretchLastSection(false);
    m_resultList->header()->resizeSection(0, 0);
    m_resultList->setEnabled(false);
    m_resultList->installEventFilter(this);
    m_resultList->viewport()->installEventFilter(this);
    connect(m_resultList, &QTreeWidget::itemDoubleClicked, this, &CDlgFind::OpenSelectedResult);

    if (IsDeviceEdition()) {
        BuildDevice();
    } else {
        BuildDesktop();
    }
    connect(m_textEdit, &QLineEdit::textChanged, this, &CDlgFind::OnTextChanged);
}

CDlgFind::~CDlgFind()
{
    // The rows point into the card list: they go first.
    m_resultList->clear();
}

void CDlgFind::KeepHeaderUnsorted()
{
    m_resultList->header()->setSectionsClickable(false);
    m_resultList->header()->setSortIndicatorShown(false);
}

void CDlgFind::BuildDevice()
{
    SetControlId(m_textEdit, DlgFindControl::DeviceText);
    SetControlId(m_matchCase, DlgFindControl::DeviceMatchCase);
    const MenuResource menu = FindMenu();
    // Cannot fail: the bar's parent is this window.
    (void)m_commandBar.CreateBar(this, false, &menu);
    m_commandBar.EnableButton(IDOK, false);
    m_resultList->setFont(CurrentAppFonts().normal);
    // A tap opens a found card.
    connect(m_resultList, &QTreeWidget::itemClicked, this, &CDlgFind::OpenSelectedResult);
    // Enter in the search edit is the Find command.
    connect(m_textEdit, &QLineEdit::returnPressed, this, &CDlgFind::accept);
    StackDeviceControls({m_textEdit, m_matchCase, m_resultList}, DialogHeaderHeight(*this));
    CoverOwnerWindow(*this);
}

void CDlgFind::BuildDesktop()
{
    SetControlId(m_textEdit, DlgFindControl::DesktopText);
    SetControlId(m_matchCase, DlgFindControl::DesktopMatchCase);
    auto* layout = new QVBoxLayout(this);
    auto* textRow = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    label->setBuddy(m_textEdit);
    textRow->addWidget(label);
    textRow->addWidget(m_textEdit);
    layout->addLayout(textRow);
    layout->addWidget(m_matchCase);
    layout->addWidget(m_resultList);
    AddOkCancelRow(*this, *layout, QStringLiteral("&Find"))->setEnabled(false);
}

void CDlgFind::OnTextChanged(const QString& text)
{
    EnableOkCommand(*this, !text.isEmpty());
}

void CDlgFind::accept()
{
    if (m_resultList->hasFocus()) {
        OpenSelectedResult();
        return;
    }
    Search();
}

void CDlgFind::Search()
{
    const QString text = m_textEdit->text();
    if (text.isEmpty()) {
        return;
    }
    m_resultList->clear();
    m_icons->Create(false);
    m_resultList->setIconSize(m_icons->IconSize());
    if (!m_cardsLoaded && !LoadCards()) {
        return;
    }

    const int ignoreCase = m_matchCase->isChecked() ? 0 : 1;
    std::vector<CCard*> hits;
    for (int index = 0; index < m_cards->GetCount(); ++index) {
        CCard* card = m_cards->GetCard(index);
        if (card->Search(ToText(text), ignoreCase) != 0) {
            hits.push_back(card);
        }
    }
    ShowResults(hits);

    const bool found = m_resultList->topLevelItemCount() > 0;
    m_resultList->setEnabled(found);
    if (!found) {
        ShowMessage(this, FormatResString(EditionText::CardNotFound(), text),
                    platform::PromptIcon::Information);
        return;
    }
    FitResultColumn();
    m_resultList->setCurrentItem(m_resultList->topLevelItem(0));
    m_resultList->setFocus();
}

void CDlgFind::ShowResults(const std::vector<CCard*>& found)
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(found.size()));
    for (const CCard* card : found) {
        names.append(FromText(card->GetName()));
    }
    QList<QTreeWidgetItem*> items;
    items.reserve(names.size());
    // Cards of one icon share one icon object.
    m_icons->BeginReuse();
    for (const qsizetype index : SortedOrder(names)) {
        CCard* card = found[static_cast<std::size_t>(index)];
        auto* item = new ResultItem(card);
        item->setText(0, names.at(index));
        item->setIcon(0, m_icons->ObjectIcon(*card, kDefaultCardIcon));
        items.append(item);
    }
    m_icons->EndReuse();
    // In their order the rows enter at once; a view that sorts would place them one by one,
    // or sort them all again.
    m_resultList->addTopLevelItems(items);
    m_measuredColumn.reset();
}

bool CDlgFind::LoadCards()
{
    const WaitCursor waitCursor;
    // A failed load may have added some cards: only a complete load is kept, so no card is
    // ever listed twice.
    CDataLayer* wallet = CurrentWallet();
    auto cards = std::make_unique<CCardList>();
    if (wallet == nullptr) {
        return false;
    }
    if (!ReadForUser(*wallet, this, [&] { return wallet->Load(cards.get(), 0, 0) == 1; })) {
        return false;
    }
    m_cards = std::move(cards);
    m_cardsLoaded = true;
    return true;
}

void CDlgFind::OpenSelectedResult()
{
    const QList<QTreeWidgetItem*> selected = m_resultList->selectedItems();
    if (CCard* card = CardOf(selected.isEmpty() ? nullptr : selected.front())) {
        emit cardOpenRequested(*card);
    }
    m_resultList->setFocus();
}

void CDlgFind::ShowChangedCard(const CCard& card)
{
    for (int row = 0; row < m_resultList->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_resultList->topLevelItem(row);
        if (CardOf(item) != &card) {
            continue;
        }
        item->setText(0, FromText(card.GetName()));
        item->setIcon(0, m_icons->ObjectIcon(card, kDefaultCardIcon));
        m_resultList->sortItems(0, Qt::AscendingOrder);
        m_measuredColumn.reset();
        FitResultColumn();
        return;
    }
}

void CDlgFind::FitResultColumn()
{
    // As wide as the list, or as the longest name when that is wider: a name is never cut
    // short while the list has room for it. The view measures the rows about those shown, so
    // a list that only grew narrower or wider (a scroll bar came or went) is not measured
    // again.
    const ShownRows shown{m_resultList->verticalScrollBar()->value(),
                          m_resultList->viewport()->height()};
    if (!m_measuredColumn || m_measuredColumn->shown != shown) {
        m_resultList->resizeColumnToContents(0);
        m_measuredColumn = MeasuredColumn{shown, m_resultList->header()->sectionSize(0)};
    }
    m_resultList->header()->resizeSection(
        0, std::max(m_resultList->viewport()->width(), m_measuredColumn->width));
}

bool CDlgFind::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_resultList->viewport() && event->type() == QEvent::Resize) {
        FitResultColumn();
    }
    if (watched == m_resultList &&
        (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
        m_measuredColumn.reset();
    }
    if (watched == m_resultList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenSelectedResult();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CDlgFind::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (IsDeviceEdition()) {
        DrawDialogHeader(*this, HeaderStyle::Window, 0);
    }
}

void CDlgFind::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The result column follows the list's width (see eventFilter).
    if (IsDeviceEdition()) {
        StretchControlsToWidth(*this, {DlgFindControl::ResultList, DlgFindControl::DeviceText});
        StretchControlToBottom(*this, DlgFindControl::ResultList);
    }
}
