#pragma once

#include "walletui/CustomCommandBar.h"

#include <QDialog>

class QRadioButton;

// The welcome dialog (134) of a start without a usable wallet: create a new wallet file or
// open an existing one. Every run opens with "create" checked; OK yields the choice.
class CDlgStartup : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgStartup(QWidget* parent = nullptr);

    bool CreateNew() const { return m_createNew; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildDevice();
    void BuildDesktop();

    bool m_createNew = true;
    QRadioButton* m_create = nullptr;
    QRadioButton* m_open = nullptr;
    CCustomCommandBar m_commandBar;
};
