#pragma once

#include "walletui/CustomCommandBar.h"

#include <QDialog>

class CTemplate;
class CTemplateList;
class CTemplatesListCtrl;

// "Select Template": the templates of a list, sorted by name, one to choose. OK (Done) is
// offered while a row is selected; a double click (on the Pocket PC a tap) chooses the row.
//
// Pocket PC (dialog 143): the list under a title header, a Done/Cancel bar. Desktop
// (dialog 161): "&Available templates:", the list, OK and Cancel.
class CDlgTemplates : public QDialog
{
    Q_OBJECT

public:
    // The templates (owned by the caller) must outlive the dialog; preselected, when given,
    // is selected at the start.
    CDlgTemplates(CTemplateList& templates, CTemplate* preselected, QWidget* parent = nullptr);

    // OK: the selected template becomes the result; without a selection the dialog stays.
    void accept() override;

    // The chosen template after OK; before, the preselected one.
    CTemplate* GetResult() const;
    CTemplatesListCtrl& GetList() const { return *m_list; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildDevice();
    void BuildDesktop();
    void OnSelectionChanged();

    CTemplatesListCtrl* m_list;
    CCustomCommandBar m_commandBar;
};

// The dialog's control identifiers; tests and layout code name controls by them.
namespace DlgTemplatesControl {
inline constexpr int TemplateList = 1001;
} // namespace DlgTemplatesControl
