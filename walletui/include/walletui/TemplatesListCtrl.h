#pragma once

#include "walletui/CustomImageList.h"

#include <QListWidget>

class CTemplate;
class CTemplateList;

// A list of templates with their icons, sorted by name; each row points to its template.
// Rows show small icons in the list arrangements and, on the desktop, large icons in the
// icon arrangement, where each template takes one cell of a grid and a long name wraps
// inside it; in the list arrangements a name longer than the list shows ends in "…". The
// list's own template, when it has one, is selected when filled.
class CTemplatesListCtrl : public QListWidget
{
    Q_OBJECT

public:
    explicit CTemplatesListCtrl(QWidget* parent = nullptr);

    // The templates to show; owned by the caller, who keeps them while the list shows them.
    void SetTemplateList(CTemplateList* templates) { m_templates = templates; }
    CTemplateList* GetTemplateList() const { return m_templates; }

    // The template to select; CDlgTemplates leaves the chosen template here.
    void SetPreselected(CTemplate* templ) { m_preselected = templ; }
    CTemplate* GetPreselected() const { return m_preselected; }

    // Sets the list up (single selection, whole rows, image lists) and fills it.
    void InitList();
    // Shows every template of the list in list order and selects the preselected one, or the
    // first row when there is none or it is not shown.
    void FillList();
    // Adds a row for the template in its sorted place and selects it when it is the
    // preselected one; returns its row.
    int InsertTemplate(CTemplate* templ);
    // The selected row's template; null without a selection.
    CTemplate* GetSelectedTemplate() const;
    // The template of a row; null for a row without one.
    static CTemplate* TemplateOf(const QListWidgetItem* item);

    // Lays the rows out in the list's current arrangement.
    void doItemsLayout() override;

protected:
    void initViewItemOption(QStyleOptionViewItem* option) const override;

private:
    void SelectRow(QListWidgetItem* item);
    // The pictures' size in the icon arrangement: large on the desktop, small on the device.
    QSize IconArrangementPictureSize() const;

    CTemplateList* m_templates = nullptr;
    CTemplate* m_preselected = nullptr;
    CCustomImageList m_smallImages;
    // Desktop only: the icons of the icon arrangement.
    CCustomImageList m_largeImages;
};
