/*
 * Draws the caption band across a list pane's top as a single section of the style's header
 * control, and gives the pane's list the space below it.
 */
#include "PaneCaption.h"

#include <QPainter>
#include <QStyleOptionHeader>
#include <QWidget>
#include <algorithm>

void PaintPaneCaption(QWidget& pane, const QString& caption)
{
    QPainter painter(&pane);
    // The whole pane is filled with the window colour, so it has a background wherever the header
    // does not paint.
    painter.fillRect(pane.rect(), pane.palette().window());
    QStyleOptionHeader header;
    header.initFrom(&pane);
    header.rect = QRect(0, 0, pane.width(), kPaneCaptionHeight);
    // A caption longer than the band ends in "…" rather than being cut off mid-letter.
    const int margin = pane.style()->pixelMetric(QStyle::PM_HeaderMargin, &header, &pane);
    // The text gets the band width less one header margin on each side, never below 0; a caption
    // that does not fit is shortened with an ellipsis.
    header.text = header.fontMetrics.elidedText(caption, Qt::ElideRight,
                                                std::max(header.rect.width() - 2 * margin, 0));
    header.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    header.position = QStyleOptionHeader::OnlyOneSection;
    pane.style()->drawControl(QStyle::CE_Header, &header, &painter, &pane);
}

void PlaceBelowPaneCaption(QWidget& pane, QWidget& list)
{
    // A pane shorter than the band gives the list a height of 0 rather than a negative one.
    list.setGeometry(0, kPaneCaptionHeight, pane.width(),
                     std::max(pane.height() - kPaneCaptionHeight, 0));
}
