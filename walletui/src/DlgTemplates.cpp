/*
 * Lets the user pick one template from a template list. The CTemplatesListCtrl is given the list
 * and a preselected template before InitList fills it. Selection changes then toggle OK, and
 * accept stores the chosen template as the control's preselection, which GetResult returns. On the
 * device edition a single tap accepts, and on the desktop a double click or OK does.
 */
#include "walletui/DlgTemplates.h"

#include "DeviceDialogPlacement.h"
#include "DialogSupport.h"
#include "walletui/AppFonts.h"
#include "walletui/ControlIds.h"
#include "walletui/DeviceLayout.h"
#include "walletui/DialogButtons.h"
#include "walletui/DialogHeader.h"
#include "walletui/Edition.h"
#include "walletui/TemplatesListCtrl.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDlgTemplates::CDlgTemplates(CTemplateList& templates, CTemplate* preselected, QWidget* parent)
    : QDialog(parent), m_list(new CTemplatesListCtrl(this))
{
    setWindowTitle(QStringLiteral("Select Template"));
    SetControlId(m_list, DlgTemplatesControl::TemplateList);
    m_list->SetTemplateList(&templates);
    m_list->SetPreselected(preselected);
    if (IsDeviceEdition()) {
        BuildDevice();
    } else {
        BuildDesktop();
    }
    // These are connected before InitList so that a selection made by InitList already updates OK,
    // and the explicit call after it covers the case where no signal fired.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CDlgTemplates::OnSelectionChanged);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CDlgTemplates::accept);
    m_list->InitList();
    OnSelectionChanged();
}

void CDlgTemplates::BuildDevice()
{
    m_commandBar.CreateBar(this, true);
    // Return and Enter choose the selected template, as Done does.
    m_commandBar.ConfirmOnEnter();
    m_list->setFont(CurrentAppFonts().normal);
    // A single tap chooses on the device, while the desktop needs the double click connected in
    // the constructor.
    connect(m_list, &QListWidget::itemClicked, this, &CDlgTemplates::accept);
    CoverOwnerWindow(*this);
}

void CDlgTemplates::BuildDesktop()
{
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Available templates:"), this);
    label->setBuddy(m_list);
    layout->addWidget(label);
    layout->addWidget(m_list);
    // OK starts disabled until OnSelectionChanged finds a selected template.
    AddOkCancelRow(*this, *layout, QStringLiteral("OK"))->setEnabled(false);
}

void CDlgTemplates::OnSelectionChanged()
{
    EnableOkCommand(*this, m_list->GetSelectedTemplate() != nullptr);
}

void CDlgTemplates::accept()
{
    CTemplate* selected = m_list->GetSelectedTemplate();
    // With nothing selected the dialog stays open, whichever path called accept.
    if (selected == nullptr) {
        return;
    }
    m_list->SetPreselected(selected);
    QDialog::accept();
}

// accept stores the chosen template as the preselection just before closing, so after an Accepted
// result this is that template.
CTemplate* CDlgTemplates::GetResult() const
{
    return m_list->GetPreselected();
}

void CDlgTemplates::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (IsDeviceEdition()) {
        DrawDialogHeader(*this, HeaderStyle::Window, 0);
    }
}

void CDlgTemplates::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (IsDeviceEdition()) {
        FitControlToClient(*this, DlgTemplatesControl::TemplateList, DialogHeaderHeight(*this));
    }
}
