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

// The dialog's control identifiers; tests and layout code name controls by them.
namespace DlgStartupControl {
inline constexpr int Options = 1014; // the "Startup Options" group box
inline constexpr int DeviceCreate = 32840;
inline constexpr int DesktopCreate = 1007;
inline constexpr int Open = 1008;
inline constexpr int DesktopIntroduction = 1015;
inline constexpr int DesktopPicture = 1016;
} // namespace DlgStartupControl
