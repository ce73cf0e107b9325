#pragma once

#include <QRadioButton>
#include <QWidget>

class CMainFrame;

// The "Current View" pane of the Templates page: large or small icons in the templates
// view. The choice is the TemplatesViewSmallIcons setting, so it holds for the next start.
class CDlgTemplatesCurrView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kLargeIconsId = 1082;
    static constexpr int kSmallIconsId = 1083;

    explicit CDlgTemplatesCurrView(CMainFrame& frame, QWidget* parent = nullptr);

    // Checks the radio of the setting and gives the templates view, when present, the
    // matching arrangement.
    void ApplyIconSize();

private:
    void OnLargeIcons();
    void OnSmallIcons();
    // Gives the templates view, when present, large or small icons.
    void ApplyToView(bool smallIcons);

    CMainFrame& m_frame;
    QRadioButton m_largeIcons;
    QRadioButton m_smallIcons;
};
