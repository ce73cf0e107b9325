/*
 * Runs a tabbed dialog whose pages are built lazily and checked before each switch and before OK.
 * AddPage wraps each page in a scroll area and adds it as a tab, so m_pages and the tab indices
 * stay in step. User tab changes reach OnTabChanged, which asks the leaving page through
 * SetActivePage and moves the tab back when that page refuses. Activate moves the tab with
 * m_switching raised, builds the page on first use, records the index and then calls OnSetActive.
 * exec activates page 0 when no page is active, and accept asks the active page before applying
 * every created page in order.
 */
#include "PropertySheet.h"

#include "walletui/DeviceLayout.h"
#include "walletui/DialogHeader.h"

#include <QLayout>
#include <QPaintEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

PropertyPage::PropertyPage(const QString& caption) : m_caption(caption) {}

PropertyPage::~PropertyPage()
{
    // AddPage puts the page under a scroll area inside the tab widget, so the sheet is several
    // parents up; a page that was never added finds no sheet and tells no one.
    if (PropertySheet* sheet = Sheet()) {
        sheet->ForgetPage(this);
    }
}

PropertySheet* PropertyPage::Sheet() const
{
    for (QWidget* parent = parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
        if (auto* sheet = qobject_cast<PropertySheet*>(parent)) {
            return sheet;
        }
    }
    return nullptr;
}

void PropertyPage::Create()
{
    if (m_created) {
        return;
    }
    // The flag is set before OnInitDialog, so IsCreated is already true inside it and a nested
    // Create returns at once.
    m_created = true;
    OnInitDialog();
}

PropertySheet::PropertySheet(const QString& caption, QWidget* parent)
    : QDialog(parent), m_tabs(new QTabWidget(this))
{
    setWindowTitle(caption);
    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->setDocumentMode(true);
    connect(m_tabs, &QTabWidget::currentChanged, this, &PropertySheet::OnTabChanged);
}

void PropertySheet::AddPage(PropertyPage* page)
{
    // The page is appended here and its tab is appended below, so index i in m_pages is always tab
    // i.
    m_pages.push_back(page);
    // A page taller than the screen scrolls rather than squeezing its controls.
    auto* scroller = new QScrollArea;
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    scroller->setWidget(page);
    // Adding the first tab to an empty QTabWidget makes it current and emits currentChanged(0);
    // blocking keeps that from activating a page before exec.
    const QSignalBlocker blocker(m_tabs);
    m_tabs->addTab(scroller, page->Caption());
}

void PropertySheet::LetPagesDrawTheHeader()
{
    m_sheetDrawsHeader = false;
    LayOut();
}

PropertyPage* PropertySheet::GetPage(int index) const
{
    // Out-of-range indexes, including the -1 of "no active page", give nullptr, so GetActivePage
    // is null until a page is activated.
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

bool PropertySheet::SetActivePage(int index)
{
    if (GetPage(index) == nullptr) {
        return false;
    }
    // Choosing the page that is already active neither asks it nor repeats OnSetActive.
    if (index == m_activeIndex) {
        return true;
    }
    if (PropertyPage* leaving = GetActivePage(); leaving != nullptr && !leaving->OnKillActive()) {
        return false;
    }
    Activate(index);
    return true;
}

void PropertySheet::Activate(int index)
{
    PropertyPage* page = GetPage(index);
    // setCurrentIndex emits currentChanged; the flag makes OnTabChanged ignore it, so the leaving
    // page is not asked a second time.
    m_switching = true;
    m_tabs->setCurrentIndex(index);
    m_switching = false;
    page->Create();
    if (QLayout* layout = page->layout()) {
        // The page keeps the height its controls need; the scroller shows the rest.
        layout->setSizeConstraint(QLayout::SetMinimumSize);
    }
    // The index is recorded before OnSetActive, so the page already counts as active when it runs.
    m_activeIndex = index;
    page->OnSetActive();
}

void PropertySheet::ForgetPage(PropertyPage* page)
{
    // The tab changes while pages go are no page activations.
    disconnect(m_tabs, nullptr, this, nullptr);
    std::erase(m_pages, page);
    m_activeIndex = -1;
}

void PropertySheet::OnTabChanged(int index)
{
    if (m_switching) {
        return;
    }
    const int previous = m_activeIndex;
    // The tab widget already shows the tapped tab. Example: page 0 is active, the user taps tab 2
    // and page 0 refuses, so tab 0 is shown again. With previous -1 there is no tab to return to.
    if (!SetActivePage(index) && previous >= 0) {
        m_switching = true;
        m_tabs->setCurrentIndex(previous);
        m_switching = false;
    }
}

int PropertySheet::exec()
{
    // A page that SetActivePage activated before exec stays active.
    if (m_activeIndex < 0 && GetPageCount() > 0) {
        Activate(0);
    }
    if (QWidget* owner = parentWidget()) {
        setGeometry(owner->window()->geometry());
    }
    return QDialog::exec();
}

void PropertySheet::accept()
{
    if (PropertyPage* active = GetActivePage(); active != nullptr && !active->OnKillActive()) {
        return;
    }
    for (int i = 0; i < GetPageCount(); ++i) {
        PropertyPage* page = GetPage(i);
        // Pages never shown have no controls and are skipped. The first page that refuses stops
        // the loop, after the pages before it have applied, and becomes active through Activate
        // without asking the current page.
        if (page->IsCreated() && !page->OnApply()) {
            if (i != m_activeIndex) {
                Activate(i);
            }
            return;
        }
    }
    QDialog::accept();
}

void PropertySheet::EndWithoutApplying(int result)
{
    // done() bypasses accept, so no page's OnKillActive or OnApply runs.
    QDialog::done(result);
}

void PropertySheet::paintEvent(QPaintEvent* event)
{
    if (m_sheetDrawsHeader) {
        DrawDialogHeader(*this, HeaderStyle::Window, 0);
    }
    QDialog::paintEvent(event);
}

void PropertySheet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayOut();
}

void PropertySheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    LayOut();
}

void PropertySheet::LayOut()
{
    // Example: header 24, client bottom 319 gives tabs 296 high starting at y 24; qMax keeps the
    // height at 0 when the header is taller than the client area.
    const int top = m_sheetDrawsHeader ? DialogHeaderHeight(*this) : 0;
    const QRect client = DialogClientRect(*this);
    m_tabs->setGeometry(0, top, client.width(), qMax(0, client.bottom() + 1 - top));
}
