/*
 * Supplies the program's picture, taken from the icon theme with the style's computer icon as
 * fallback, as an icon or a square pixmap. Also paints an about banner: a highlight gradient with
 * that picture and the program title.
 */
#include "walletui/ProgramPicture.h"

#include "walletui/StringTable.h"

#include <QApplication>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QWidget>

namespace {

constexpr int kBannerIconSize = 48;

} // namespace

QIcon ProgramPicture()
{
    return QIcon::fromTheme(QStringLiteral("system-lock-screen"),
                            QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
}

QPixmap ProgramPicturePixmap(int side)
{
    const QPixmap picture = ProgramPicture().pixmap(side, side);
    // A pixmap narrower than asked is scaled up, keeping its aspect ratio.
    return picture.width() >= side
               ? picture
               : picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QPixmap AboutBanner(QSize size, const QWidget& dialog)
{
    QPixmap banner(size);
    const QPalette& palette = dialog.palette();
    QLinearGradient band(0, 0, size.width(), 0);
    band.setColorAt(0, palette.color(QPalette::Highlight));
    band.setColorAt(1, palette.color(QPalette::Highlight).lighter(160));
    QPainter painter(&banner);
    painter.fillRect(banner.rect(), band);
    // The same gap sits above the icon and to its left; a banner 80 high gives a margin of 16.
    const int margin = (size.height() - kBannerIconSize) / 2;
    painter.drawPixmap(margin, margin, ProgramPicturePixmap(kBannerIconSize));
    QFont name = dialog.font();
    name.setBold(true);
    name.setPixelSize(size.height() / 3);
    painter.setFont(name);
    painter.setPen(palette.color(QPalette::HighlightedText));
    const QRect text(margin * 2 + kBannerIconSize, 0, size.width(), size.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, LoadResString(kProgramTitleString));
    return banner;
}
