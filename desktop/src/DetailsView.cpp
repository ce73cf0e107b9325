/*
 * Paints the details pane's shadow-coloured background, adds a black frame around the inspector
 * while it shows a card, and keeps the inspector inset from the pane's edges on every resize.
 */
#include "DetailsView.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr int kBorderWidth = 1;

} // namespace

CDetailsView::CDetailsView(QWidget* parent) : QWidget(parent), m_inspector(nullptr, this)
{
    m_inspector.SetEditMode(false);
    m_inspector.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

int CDetailsView::Inset()
{
    return 6 * kBorderWidth;
}

void CDetailsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Shadow));
    if (m_inspector.HasCard()) {
        // The frame lies one pixel outside the inspector's inset of 6. For a width of 200, its
        // lines fall at x 5 and 194, while the inspector covers 6 to 193. The extra -1 allows for
        // the one pixel that drawRect's pen adds to each size.
        const int margin = 5 * kBorderWidth;
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(margin, margin, -margin - 1, -margin - 1));
    }
}

void CDetailsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int inset = Inset();
    // Sizes are clamped at 0 for a pane smaller than twice the inset. The update call repaints the
    // frame at the new size.
    m_inspector.setGeometry(inset, inset, std::max(width() - 2 * inset, 0),
                            std::max(height() - 2 * inset, 0));
    update();
}
