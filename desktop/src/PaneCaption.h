#pragma once

class QString;
class QWidget;

// The caption band the list panes show across their top, drawn as a single header section.
constexpr int kPaneCaptionHeight = 25;

// Draws the pane's background with the band and its caption; called from the pane's
// paintEvent.
void PaintPaneCaption(QWidget& pane, const QString& caption);

// Gives the pane's list all the space below the band.
void PlaceBelowPaneCaption(QWidget& pane, QWidget& list);
