#pragma once

#include "walletui/CustomCommandBar.h"
#include "walletui/Edition.h"

#include <QDialog>
#include <memory>

class CCategory;
class PendingIcon;
class QComboBox;
class QLineEdit;

// Edits a category: its name, its default card template and its icon. OK is offered only
// while the name holds more than white space; on OK the category takes the name without its
// trailing white space, the chosen template's identifier (empty for "-- Please Select --")
// and the icon chosen meanwhile. Cancel leaves the category untouched, its icon included.
// The caller saves a category that the dialog made dirty.
//
// Pocket PC (dialog 209): "Name:" and the name edit, "Default card template (optional):" and
// the template combo, the icon button with the picture beside it, a title header and a
// Done/Cancel bar. Desktop (dialog 154): the name edit, the template combo, the picture and
// the icon button, OK and Cancel. The picture is ObjectIconControl::Picture().
class CDlgCategory : public QDialog
{
    Q_OBJECT

public:
    // The category must outlive the dialog. The templates offered are the current wallet's.
    explicit CDlgCategory(CCategory& category, QWidget* parent = nullptr);
    ~CDlgCategory() override;

    // OK: validates the name and writes name, default template and icon into the category.
    void accept() override;

    // Whether the wallet's templates could be read (the user was told why not). A dialog
    // without them must not run: it would offer no template and clear the category's own.
    [[nodiscard]] bool OffersTemplates() const { return m_offersTemplates; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildDevice();
    void LayOutDevice();
    void BuildDesktop();
    void FillTemplateCombo();
    void OnNameChanged();
    // The icon button: the icon picker on the icon shown, default number 3.
    void OnIcon();

    CCategory& m_category;
    QLineEdit* m_nameEdit;
    // Item data: the template identifier; none for the placeholder.
    QComboBox* m_templateCombo;
    std::unique_ptr<PendingIcon> m_icon;
    bool m_offersTemplates = false;
    CCustomCommandBar m_commandBar;
};

// The dialog's control identifiers; tests and layout code name controls by them.
namespace DlgCategoryControl {
inline constexpr int DeviceNameLabel = 1017;
inline constexpr int DeviceTemplateLabel = 1016;
inline constexpr int DeviceNameEdit = 1002;
inline constexpr int DeviceIconButton = 1009;
inline constexpr int DesktopNameEdit = 1011;
inline constexpr int DesktopIconButton = 1040;
inline constexpr int TemplateCombo = 1054;

inline constexpr EditionPair NameEdit{DeviceNameEdit, DesktopNameEdit};
inline constexpr EditionPair IconButton{DeviceIconButton, DesktopIconButton};
} // namespace DlgCategoryControl
