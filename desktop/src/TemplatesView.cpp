#include "TemplatesView.h"

#include "brennic/DataLayer.h"
#include "brennic/ObjectLists.h"
#include "walletui/WalletHolder.h"

CTemplatesView::CTemplatesView(QWidget* parent)
    : QWidget(parent), m_templates(std::make_unique<CTemplateList>()), m_list(this)
{
    m_list.setObjectName(QStringLiteral("id1001"));
    if (CDataLayer* wallet = CurrentWallet())
        wallet->Load(m_templates.get());
    m_list.SetTemplateList(m_templates.get());
    m_list.InitList();
}

CTemplatesView::~CTemplatesView() = default;

void CTemplatesView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_list.setGeometry(rect());
}
