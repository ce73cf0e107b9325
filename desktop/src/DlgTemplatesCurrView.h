#pragma once

#include <QRadioButton>
#include <QWidget>

// The pane's control identifiers.
namespace DlgTemplatesCurrViewControl {
inline constexpr int LargeIcons = 1082;
inline constexpr int SmallIcons = 1083;
} // namespace DlgTemplatesCurrViewControl

// The "Current View" pane of the Templates page: large or small icons in the templates
// view. The choice is the TemplatesViewSmallIcons setting, so it holds for the next start.
class CDlgTemplatesCurrView : public QWidget
{
    Q_OBJECT

public:
    explicit CDlgTemplatesCurrView(QWidget* parent = nullptr);

    // Checks the radio of the setting and announces the matching arrangement.
    void ApplyIconSize();

signals:
    // The templates view is to show small (or large) icons.
    void iconSizeChosen(bool smallIcons);

private:
    void OnLargeIcons();
    void OnSmallIcons();

    QRadioButton m_largeIcons;
    QRadioButton m_smallIcons;
};
