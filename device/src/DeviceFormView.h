#pragma once

#include <QString>
#include <QWidget>

// The body both full-screen forms share: a header band with the form's window text at the
// top and its one control (1001) filling the rest, laid out again on every resize.
class DeviceFormView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kControlId = 1001;

    DeviceFormView(int childId, QWidget* parent);

    // The form's control, which takes the keyboard focus when the form is shown.
    virtual QWidget& Control() const = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
