#pragma once

#include "walletui/CardInspector.h"

#include <QWidget>

// The details pane: the card inspector in view mode, inset from the pane's edges, framed
// in black while it shows a card.
class CDetailsView : public QWidget
{
    Q_OBJECT

public:
    explicit CDetailsView(QWidget* parent = nullptr);

    CCardInspector& Inspector() { return m_inspector; }
    // The inspector's distance from each edge of the pane.
    static int Inset();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CCardInspector m_inspector;
};
