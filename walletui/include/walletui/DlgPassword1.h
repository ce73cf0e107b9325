#pragma once

#include "walletui/PasswordDialog.h"

class QPushButton;

// The password dialog of the alphanumeric password type (dialog 135): the password is typed
// in the edit; Clear empties it.
class CDlgPassword1 : public CPasswordDialog
{
    Q_OBJECT

public:
    explicit CDlgPassword1(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOutDevice();
    void LayOutDesktop();

    QPushButton* m_clearButton;
};
