/*
 * Implements the list form's title control as a plain widget. It paints the title in the header
 * font, elided to leave room for a drop-down arrow, then the arrow, and it runs the view menu as a
 * modal popup. m_dropDownOpen chooses whether the title or the drop-down title is shown. RedrawNow
 * measures the text width again; the mouse handlers use that width to tell a tap on the text from
 * one on the arrow or the space after it. The menu's entries come from the first popup of the
 * loaded menu resource, and the chosen action's data goes out as the command.
 */
#include "DocListComboBox.h"

#include "DeviceMenus.h"
#include "platform/ScreenMetrics.h"
#include "walletui/AppFonts.h"
#include "walletui/DpiScaling.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// The width kept for the arrow after the text, scaled to the screen in the constructor and kept in
// m_arrowWidth.
constexpr int kArrowSpace = 14;
// The arrow stands this much less than its space's width after the text, halved.
constexpr int kArrowInset = 7;
constexpr int kSmallArrow = 16;
constexpr int kLargeArrow = 32;
// The system's icon width from which the large arrow is drawn.
constexpr int kLargeIconFrom = 33;

// An entry with no command and no sub-items becomes a separator. Every other entry, even one with
// sub-items, becomes a plain action whose data is its command id, which ShowDropDown reads back.
void FillMenu(QMenu& menu, const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        if (item.commandId == 0 && item.items.empty()) {
            menu.addSeparator();
        } else {
            menu.addAction(item.text)->setData(item.commandId);
        }
    }
}

// The drop-down arrow picture at the size of its icon: a triangle pointing down, 7 by 4 of
// every 16 pixels, in the middle of the box. The style's own arrow keeps the host's size.
void DrawDropDownArrow(QPainter& painter, const QRect& box, const QColor& color)
{
    // A 16-pixel box gives a triangle 7 wide and 4 high around the centre; a 32-pixel box gives 14
    // by 8.
    const qreal width = box.width() * 7.0 / 16.0;
    const qreal height = box.height() * 4.0 / 16.0;
    const QPointF centre = QRectF(box).center();
    const QPolygonF triangle({QPointF(centre.x() - width / 2, centre.y() - height / 2),
                              QPointF(centre.x() + width / 2, centre.y() - height / 2),
                              QPointF(centre.x(), centre.y() + height / 2)});
    // Save and restore keep the antialiasing and the fill brush out of later drawing; without them
    // the pressed outline in paintEvent would be drawn filled.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(triangle);
    painter.restore();
}

} // namespace

CDocListComboBox::CDocListComboBox(QWidget* parent)
    : QWidget(parent), m_arrowWidth(ScaleX(kArrowSpace)),
      m_backgroundColor(QApplication::palette().color(QPalette::Button))
{
    // paintEvent fills the whole rectangle with m_backgroundColor itself.
    setAutoFillBackground(false);
}

CDocListComboBox::~CDocListComboBox() = default;

void CDocListComboBox::SetMenu(int menuId)
{
    m_menu = std::make_unique<MenuResource>(LoadMenuResource(menuId));
}

void CDocListComboBox::SetTitle(const QString& title)
{
    m_title = title;
    // While the menu is open the new title is only stored; it is shown when the menu closes.
    if (!m_dropDownOpen) {
        m_displayedText = title;
        RedrawNow();
    }
}

void CDocListComboBox::SetDropDownTitle(const QString& title)
{
    m_dropDownTitle = title;
    if (m_dropDownOpen) {
        m_displayedText = title;
        RedrawNow();
    }
}

void CDocListComboBox::ShowDropDown()
{
    m_dropDownOpen = true;
    m_displayedText = m_dropDownTitle;
    RedrawNow();
    // With no menu, or a first popup without entries, the drop-down title is painted and the title
    // is restored straight away.
    if (m_menu && !m_menu->items.empty() && !m_menu->items.front().items.empty()) {
        QMenu popup(this);
        FillMenu(popup, m_menu->items.front().items);
        emit menuAboutToShow(popup);
        const QAction* chosen = nullptr;
        // exec blocks until the menu closes. The choice is emitted only after m_dropDownOpen is
        // cleared, so a handler that calls SetTitle changes the shown text.
        connect(&popup, &QMenu::triggered, this, [&chosen](QAction* action) { chosen = action; });
        popup.exec(mapToGlobal(QPoint(0, height())));
        m_dropDownOpen = false;
        m_displayedText = m_title;
        RedrawNow();
        if (chosen != nullptr) {
            emit commandTriggered(chosen->data().toInt());
        }
        return;
    }
    m_dropDownOpen = false;
    m_displayedText = m_title;
    RedrawNow();
}

// The width is measured before the immediate repaint, so the mouse handlers have it even before a
// paint runs.
void CDocListComboBox::RedrawNow()
{
    m_textWidth = MeasureTextWidth();
    repaint();
}

int CDocListComboBox::MeasureTextWidth() const
{
    const QFontMetrics metrics(CurrentAppFonts().header);
    return metrics.horizontalAdvance(FittedText(metrics));
}

int CDocListComboBox::ArrowSize()
{
    // Twice the small icon width must reach 33: 17-pixel small icons give the 32-pixel arrow, and
    // 16-pixel icons give 32 and the 16-pixel arrow.
    return platform::ScreenMetrics::current().smallIconWidth() * 2 >= kLargeIconFrom ? kLargeArrow
                                                                                     : kSmallArrow;
}

int CDocListComboBox::ArrowLeft(int textWidth) const
{
    // With kArrowSpace left at 14, the arrow starts (14 - 7) / 2 = 3 pixels after the text, by
    // integer division.
    return textWidth + (m_arrowWidth - kArrowInset) / 2;
}

QString CDocListComboBox::FittedText(const QFontMetrics& metrics) const
{
    // A title too long for the control ends in "…", so the arrow after it stays in sight.
    const int room = std::max(0, width() - ArrowLeft(0) - ArrowSize());
    return metrics.elidedText(m_displayedText, Qt::ElideRight, room);
}

void CDocListComboBox::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);
    const QFont font = CurrentAppFonts().header;
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const QString text = FittedText(metrics);
    const int w = metrics.horizontalAdvance(text);
    const int h = metrics.height();
    // Painting also refreshes the stored width, so a resize that changes the elision keeps the hit
    // tests in step.
    m_textWidth = w;
    const int top = (height() - h) / 2 + 1;
    painter.drawText(QRect(0, top, w, h), Qt::TextSingleLine, text);

    const int arrow = ArrowSize();
    DrawDropDownArrow(painter, QRect(ArrowLeft(w), 0, arrow, arrow),
                      palette().color(QPalette::WindowText));

    // The pressed outline spans the text and the arrow space, ending one scaled pixel above the
    // bottom.
    if (m_pressed) {
        painter.setPen(palette().color(QPalette::WindowText));
        const int bottom = height() - ScaleY(1);
        painter.drawPolygon(QPolygon({QPoint(0, 0), QPoint(w + m_arrowWidth, 0),
                                      QPoint(w + m_arrowWidth, bottom), QPoint(0, bottom)}));
    }
}

void CDocListComboBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // A press at or right of the text's end opens the menu at once; with a zero text width every
    // press does.
    if (event->position().x() >= m_textWidth) {
        ShowDropDown();
        return;
    }
    m_pressed = true;
    update();
}

void CDocListComboBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        return;
    }
    m_pressed = false;
    // The menu opens only if the release is still over the text; a release elsewhere just clears
    // the outline.
    if (QRect(0, 0, m_textWidth, height()).contains(event->position().toPoint())) {
        ShowDropDown();
        return;
    }
    update();
}
