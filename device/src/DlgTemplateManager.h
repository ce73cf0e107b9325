#pragma once

#include "walletui/CustomCommandBar.h"

#include <QDialog>
#include <memory>

class CTemplate;
class CTemplateList;
class CTemplatesListCtrl;
class QPushButton;

// The dialog's control identifiers.
namespace DlgTemplateManagerControl {
inline constexpr int List = 1001;
inline constexpr int New = 32840;
inline constexpr int Edit = 32861;
inline constexpr int Delete = 32860;
inline constexpr int Copy = 1056;
} // namespace DlgTemplateManagerControl

// "Manage Templates": the wallet's card templates with their icons, and New, Edit, Delete
// and Copy beside them (controls in DlgTemplateManagerControl). A template that cards use cannot be
// deleted. Every template object loaded or made here belongs to the dialog's template list and goes
// with the dialog.
class CDlgTemplateManager : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgTemplateManager(QWidget* parent = nullptr);
    ~CDlgTemplateManager() override;

    void OnNewTemplate();
    void OnEditTemplate();
    void OnDeleteTemplate();
    void OnCopyTemplate();
    // Edit, Delete and Copy are enabled exactly when a row is selected.
    void OnItemChangedTemplateList();

    CTemplatesListCtrl& List() const { return *m_list; }
    CTemplateList& Templates() const { return *m_templates; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnInitDialog();
    void ClearSelection();
    // The template joins the dialog's list and gets its row, selected.
    void AddRow(CTemplate* templ);
    void RemoveSelectedRow();

    CTemplatesListCtrl* m_list;
    std::unique_ptr<CTemplateList> m_templates;
    CCustomCommandBar m_commandBar;
    QPushButton* m_new;
    QPushButton* m_edit;
    QPushButton* m_delete;
    QPushButton* m_copy;
};
