#pragma once

#include <QFrame>
#include <QPushButton>
#include <QWidget>

// A task link: a flat button drawn as an underlined link on the window colour.
class CPNHyperLinkButton : public QPushButton
{
    Q_OBJECT

public:
    CPNHyperLinkButton(const QString& text, QWidget* parent);
};

// A thin rule between groups of task links.
class CPNSeparatorWnd : public QFrame
{
    Q_OBJECT

public:
    explicit CPNSeparatorWnd(QWidget* parent);
};

// The pane's control identifiers besides its links, whose identifiers are their LinkId.
namespace DlgTemplateLinksControl {
inline constexpr int Separator = 1014;
} // namespace DlgTemplateLinksControl

// The "Template Tasks" pane of the Templates page: links that run the templates view's
// operations (new, edit, duplicate, delete, import, export): a click announces the task, and
// the window runs it on the view while the page is shown. The link to more templates online
// stays hidden.
class CDlgTemplateLinks : public QWidget
{
    Q_OBJECT

public:
    enum LinkId
    {
        LinkNewTemplate = 1007,
        LinkEditSelected = 1079,
        LinkDuplicateSelected = 1080,
        LinkDeleteSelected = 1081,
        LinkImportFromFile = 1074,
        LinkExportToFile = 1075,
        LinkMoreTemplatesOnline = 1077,
    };
    Q_ENUM(LinkId)
    // The product page, where more templates can be found.
    static constexpr int kMoreTemplatesWebLink = 14;

    explicit CDlgTemplateLinks(QWidget* parent = nullptr);

signals:
    // The user clicked a task link: a templates view task, or the page of more templates.
    void taskRequested(CDlgTemplateLinks::LinkId task);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void AddLink(LinkId id, const char* text, int top);

    CPNSeparatorWnd* m_separator;
};
