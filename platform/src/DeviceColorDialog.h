#pragma once

#include <QColor>
#include <QDialog>
#include <array>

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QSpinBox;
class QWidget;

namespace platform {

// The colour chooser of a device's screen: the 48 basic colours and 16 custom ones as a
// grid of swatches, with red, green and blue boxes for a colour of one's own. It fits a
// 240 x 320 or 320 x 240 screen whole, laying its parts out side by side when the screen
// is wider than high. The custom colours start white each time, as the device's do.
class DeviceColorDialog final : public QDialog
{
public:
    static constexpr int kBasicColors = 48;
    static constexpr int kCustomColors = 16;
    static constexpr int kColumns = 8;

    DeviceColorDialog(const QColor& initial, QWidget* owner);

    QColor currentColor() const { return m_current; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeSwatches(int first, int count);
    QWidget* makeComponentBoxes();
    void arrangeComponentBoxes(bool wide);
    void choose(const QColor& color);
    void chooseSwatch(QAbstractButton* swatch);
    void addCustomColor();
    void showComponents();

    QColor m_current;
    QBoxLayout* m_parts = nullptr;
    QButtonGroup* m_swatches = nullptr;
    QLabel* m_preview = nullptr;
    std::array<QSpinBox*, 3> m_components{};
    std::array<QLabel*, 3> m_componentNames{};
    QGridLayout* m_componentGrid = nullptr;
    QAbstractButton* m_addCustom = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    int m_nextCustom = 0;
};

} // namespace platform
