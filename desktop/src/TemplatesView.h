#pragma once

#include "walletui/TemplatesListCtrl.h"

#include <QWidget>
#include <memory>

class CTemplateList;

// The templates view of the Templates page: the open wallet's templates with their icons.
class CTemplatesView : public QWidget
{
    Q_OBJECT

public:
    explicit CTemplatesView(QWidget* parent = nullptr);
    ~CTemplatesView() override;

    CTemplatesListCtrl& List() { return m_list; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<CTemplateList> m_templates;
    CTemplatesListCtrl m_list;
};
