#pragma once

#include <QString>
#include <QWidget>

class CCard;

// The control identifiers both forms share.
namespace DeviceFormViewControl {
inline constexpr int Content = 1001;
} // namespace DeviceFormViewControl

// The title both forms show over the category tree: "Categories and Cards".
inline constexpr int kCategoriesAndCardsString = 183;

// The body both full-screen forms share: a header band with the form's window text at the
// top and its one control (Content) filling the rest, laid out again on every resize. The
// control takes the application's normal font again whenever the settings change.
class DeviceFormView : public QWidget
{
    Q_OBJECT

public:
    DeviceFormView(int childId, QWidget* parent);

    // The form's control, which takes the keyboard focus when the form is shown.
    virtual QWidget& Control() const = 0;

signals:
    // The user opened a card, loaded in full: the main window shows its property sheet.
    void cardOpenRequested(CCard& card);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
