#pragma once

#include <QPushButton>

// A key of the device PIN pad: a rounded blue key with a bold white caption, black while it
// is held down. A quick second tap (a double click) counts as a second press.
class CPinPadButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CPinPadButton(const QString& caption, QWidget* parent = nullptr);

    static QColor NormalColor();
    static QColor PressedColor();
    // The corner ellipse's size: 15 pixels at 96 dpi, scaled with the screen.
    static QSize CornerEllipse();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
