/*
 * Shows two radio buttons for large or small icons and ties them to TemplatesViewSmallIcons in the
 * installed CAppSettings. A click stores the choice first and then emits iconSizeChosen.
 * ApplyIconSize goes the other way: it checks the radio that matches the stored setting and emits
 * the same signal. Either way, listeners learn the size and can read a setting that already agrees
 * with it.
 */
#include "DlgTemplatesCurrView.h"

#include "walletui/AppSettings.h"
#include "walletui/ColorText.h"
#include "walletui/ControlIds.h"
#include "walletui/DialogUnits.h"

namespace {

constexpr int kRadioLeft = 6;
constexpr int kRadioHeight = 10;

bool SmallIconsSetting()
{
    return CAppSettings::current().TemplatesViewSmallIcons;
}

void StoreSmallIconsSetting(bool smallIcons)
{
    CAppSettings::current().TemplatesViewSmallIcons = smallIcons;
}

void PlaceRadio(QRadioButton& radio, int top)
{
    const QRect place = DialogUnitsToPixels(QRect(kRadioLeft, top, 0, kRadioHeight));
    // As with the task links, the width comes from sizeHint, so each radio is as wide as its text.
    radio.setGeometry(place.x(), place.y(), radio.sizeHint().width(), place.height());
}

} // namespace

CDlgTemplatesCurrView::CDlgTemplatesCurrView(QWidget* parent)
    : QWidget(parent), m_largeIcons(QStringLiteral("Large Icons"), this),
      m_smallIcons(QStringLiteral("Small Icons"), this)
{
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, SystemWindowColor());
    setPalette(windowPalette);
    setAutoFillBackground(true);
    SetControlId(&m_largeIcons, DlgTemplatesCurrViewControl::LargeIcons);
    SetControlId(&m_smallIcons, DlgTemplatesCurrViewControl::SmallIcons);
    // The tops 1 and 11 are kRadioHeight apart, so the two radios stack directly on top of each
    // other.
    PlaceRadio(m_largeIcons, 1);
    PlaceRadio(m_smallIcons, 11);
    connect(&m_largeIcons, &QRadioButton::clicked, this, &CDlgTemplatesCurrView::OnLargeIcons);
    connect(&m_smallIcons, &QRadioButton::clicked, this, &CDlgTemplatesCurrView::OnSmallIcons);
    // Here the emitted signal has no receiver yet, because nothing is connected during
    // construction. Only the checked radio matters at this point.
    ApplyIconSize();
}

void CDlgTemplatesCurrView::ApplyIconSize()
{
    const bool smallIcons = SmallIconsSetting();
    (smallIcons ? m_smallIcons : m_largeIcons).setChecked(true);
    emit iconSizeChosen(smallIcons);
}

void CDlgTemplatesCurrView::OnLargeIcons()
{
    // Stored first: whoever hears the choice reads the setting.
    StoreSmallIconsSetting(false);
    emit iconSizeChosen(false);
}

void CDlgTemplatesCurrView::OnSmallIcons()
{
    // Stored first: whoever hears the choice reads the setting.
    StoreSmallIconsSetting(true);
    emit iconSizeChosen(true);
}
