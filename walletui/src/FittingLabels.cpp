/*
 * Two QLabel subclasses with their own size hints. CWrappingLabel wraps words and asks for its
 * text's one-line width, capped at 44 average characters, with the height that width needs.
 * CPathLabel keeps a path on one line, shows the full path as its tooltip and paints the text
 * shortened in the middle to fit its width. Its minimum and preferred widths are capped at 16 and
 * 60 average characters.
 */
#include "walletui/FittingLabels.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace {

// Widths in average characters of the label's font.
constexpr int kWrappingLineChars = 44;
constexpr int kPathMinimumChars = 16;
constexpr int kPathPreferredChars = 60;

// Pixel width of a count of average characters of the widget's font; with an 8-pixel average, 44
// characters give 352 pixels.
int CharsWidth(const QWidget& widget, int chars)
{
    return widget.fontMetrics().averageCharWidth() * chars;
}

int HorizontalMargins(const QLabel& label)
{
    // QLabel's contents margins and its margin() both surround the text, and margin() applies on
    // both sides, so it counts twice.
    const QMargins margins = label.contentsMargins();
    return margins.left() + margins.right() + 2 * label.margin();
}

int VerticalMargins(const QLabel& label)
{
    const QMargins margins = label.contentsMargins();
    return margins.top() + margins.bottom() + 2 * label.margin();
}

} // namespace

CWrappingLabel::CWrappingLabel(QWidget* parent) : QLabel(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setWordWrap(true);
}

int CWrappingLabel::FittingWidth() const
{
    const int oneLine = fontMetrics().horizontalAdvance(text());
    // A 120-pixel text keeps its own width; a text longer than 44 average characters is held to
    // that width and wraps onto more lines.
    return std::min(oneLine, CharsWidth(*this, kWrappingLineChars)) + HorizontalMargins(*this);
}

QSize CWrappingLabel::minimumSizeHint() const
{
    const int width = FittingWidth();
    // The height comes from height-for-width at the chosen width, so all the wrapped lines fit.
    return {width, heightForWidth(width)};
}

QSize CWrappingLabel::sizeHint() const
{
    return minimumSizeHint();
}

CPathLabel::CPathLabel(QWidget* parent) : QLabel(parent)
{
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CPathLabel::SetPath(const QString& path)
{
    setText(path);
    setToolTip(path);
}

QString CPathLabel::DisplayedText() const
{
    // Elides to the width inside margin() on both sides, keeping the start and the end of a path
    // visible.
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width() - 2 * margin());
}

QSize CPathLabel::minimumSizeHint() const
{
    // A short path asks only for its own width; a longer one is allowed to shrink to 16 average
    // characters, since it is elided when painted.
    const int oneLine = fontMetrics().horizontalAdvance(text());
    return {std::min(oneLine, CharsWidth(*this, kPathMinimumChars)) + HorizontalMargins(*this),
            fontMetrics().height() + VerticalMargins(*this)};
}

QSize CPathLabel::sizeHint() const
{
    const int oneLine = fontMetrics().horizontalAdvance(text());
    return {std::min(oneLine, CharsWidth(*this, kPathPreferredChars)) + HorizontalMargins(*this),
            fontMetrics().height() + VerticalMargins(*this)};
}

void CPathLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The same area whose width DisplayedText elides to, so the shortened text fits it.
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // QLabel's own painting is replaced so that the elided text, not the full path, is drawn;
    // visualAlignment mirrors the alignment for right-to-left layouts.
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), DisplayedText(), foregroundRole());
}
