/*
 * Builds the Template Tasks pane: a column of flat, underlined link buttons in two groups with a
 * thin rule between them, all on the system window colour. The constructor places each link at a
 * fixed top in dialog units and gives it its LinkId as control identifier. A link's click is
 * re-sent as taskRequested with that identifier. resizeEvent keeps the rule as wide as the pane.
 */
#include "DlgTemplateLinks.h"

#include "walletui/ColorText.h"
#include "walletui/ControlIds.h"
#include "walletui/DialogUnits.h"

namespace {

// Dialog-unit geometry of the pane.
constexpr int kLinkLeft = 6;
constexpr int kLinkHeight = 14;
constexpr int kSeparatorTop = 66;
constexpr int kSeparatorHeight = 1;

// The pane and its links draw on the window colour.
void UseWindowColour(QWidget& widget)
{
    // Both roles get the window colour, so the fill matches whichever of the two roles the widget
    // paints its background with.
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, SystemWindowColor());
    palette.setColor(QPalette::Button, SystemWindowColor());
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

} // namespace

CPNHyperLinkButton::CPNHyperLinkButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    QFont linkFont = font();
    linkFont.setUnderline(true);
    setFont(linkFont);
    QPalette linkPalette = palette();
    // The text takes the palette's Link colour, so it follows the theme's link colour rather than
    // the usual button text colour.
    linkPalette.setColor(QPalette::ButtonText, linkPalette.color(QPalette::Link));
    setPalette(linkPalette);
    setStyleSheet(QStringLiteral("text-align: left; border: none; padding: 0px 2px;"));
    // This must come after setPalette above: UseWindowColour starts from widget.palette(), so the
    // link colour set here is kept.
    UseWindowColour(*this);
}

CPNSeparatorWnd::CPNSeparatorWnd(QWidget* parent) : QFrame(parent)
{
    // With no frame drawn, the rule is only its filled background, painted in the palette's Mid
    // colour.
    setFrameShape(QFrame::NoFrame);
    QPalette rulePalette = palette();
    rulePalette.setColor(QPalette::Window, rulePalette.color(QPalette::Mid));
    setPalette(rulePalette);
    setAutoFillBackground(true);
}

CDlgTemplateLinks::CDlgTemplateLinks(QWidget* parent)
    : QWidget(parent), m_separator(new CPNSeparatorWnd(this))
{
    UseWindowColour(*this);
    SetControlId(m_separator, DlgTemplateLinksControl::Separator);
    // The tops step by kLinkHeight (3, 17, 31, 45), so the first group's links touch without gaps.
    // The second group starts at 74, below the rule at 66.
    AddLink(LinkNewTemplate, "New Template", 3);
    AddLink(LinkEditSelected, "Edit Selected", 17);
    AddLink(LinkDuplicateSelected, "Duplicate Selected", 31);
    AddLink(LinkDeleteSelected, "Delete Selected", 45);
    AddLink(LinkImportFromFile, "Import From File", 74);
    AddLink(LinkExportToFile, "Export To File", 88);
    AddLink(LinkMoreTemplatesOnline, "Get More Templates Online", 102);
    // Created without the visible style; nothing shows it.
    FindControl(this, LinkMoreTemplatesOnline)->setVisible(false);
}

void CDlgTemplateLinks::AddLink(LinkId id, const char* text, int top)
{
    auto* link = new CPNHyperLinkButton(QString::fromLatin1(text), this);
    SetControlId(link, id);
    // The width of 0 is only a placeholder. The real width is the link's sizeHint, so each link is
    // exactly as wide as its text.
    const QRect place = DialogUnitsToPixels(QRect(kLinkLeft, top, 0, kLinkHeight));
    link->setGeometry(place.x(), place.y(), link->sizeHint().width(), place.height());
    // The lambda captures its own id, so each link announces only its own task.
    connect(link, &QPushButton::clicked, this, [this, id] { emit taskRequested(id); });
}

void CDlgTemplateLinks::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The rule stretches with the pane's width and stays at its place from the top.
    const QRect rule = DialogUnitsToPixels(QRect(0, kSeparatorTop, 0, kSeparatorHeight));
    // The rule is 1 dialog unit tall; std::max keeps it at least one pixel high if that unit
    // converts to 0 pixels.
    m_separator->setGeometry(0, rule.y(), width(), std::max(rule.height(), 1));
}
