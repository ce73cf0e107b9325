/*
 * Wraps a fresh instance of the running application's style and clips the painter to the option's
 * rectangle while it draws toolbar backgrounds and the menu bar's empty area. Every other element
 * passes straight through.
 */
#include "ClippedBarStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

ClippedBarStyle::ClippedBarStyle()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{
}

ClippedBarStyle& ClippedBarStyle::Instance()
{
    // A QPointer plus the qApp parent: the object is made on first use, goes away with the
    // application, and is made again if it was deleted.
    static QPointer<ClippedBarStyle> style;
    if (style.isNull()) {
        style = new ClippedBarStyle;
        style->setParent(qApp);
    }
    return *style;
}

void ClippedBarStyle::drawControl(ControlElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const
{
    if (element != CE_ToolBar && element != CE_MenuBarEmptyArea) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    painter->save();
    painter->setClipRect(option->rect, Qt::IntersectClip);
    QProxyStyle::drawControl(element, option, painter, widget);
    painter->restore();
}
