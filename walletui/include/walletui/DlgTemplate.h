#pragma once

#include "brennic/ObjectLists.h"
#include "walletui/CustomCommandBar.h"
#include "walletui/Edition.h"

#include <QDialog>
#include <memory>

class CTemplate;
class PendingIcon;
class QLineEdit;
class QTreeWidget;

// The template editor: the template's name (at most 80 characters), its icon and its fields,
// listed by their order with name and type. Fields are added, edited (CDlgField), deleted and
// moved in a working copy; OK writes name, icon and fields into the template, Cancel leaves
// the template as it was. Saving is the caller's (EditTemplate).
//
// Pocket PC (dialog 144): the name edit, the field list, "Icon..." with the picture beside it,
// a title header and menu 405 (Done, and a Menu with the field commands and Cancel). Desktop
// (dialog 171): the name edit, the field list, the buttons "&New...", "&Edit...", "&Delete",
// "Move &Up", "Move D&own" and "&Icon..." with the picture, OK and Cancel. The picture is
// ObjectIconControl::Picture().
class CDlgTemplate : public QDialog
{
    Q_OBJECT

public:
    // Commands of the Pocket PC menu 405.
    enum Command
    {
        CommandNewField = 32840,
        CommandEditField = 32861,
        CommandDeleteField = 32860,
        CommandMoveUp = 32859,
        CommandMoveDown = 32858,
    };

    static constexpr int kMaxNameLength = 80;

    // The template must outlive the dialog; it is loaded with its fields.
    explicit CDlgTemplate(CTemplate& templ, QWidget* parent = nullptr);
    ~CDlgTemplate() override;

    // OK: refuses an empty name; otherwise name, icon and the working fields go into the
    // template.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildDevice();
    void BuildDesktop();
    void OnCommand(int commandId);
    // A new field (the next free identifier, placed last) edited in CDlgField.
    void OnNewField();
    void OnEditField();
    // Asks first; deleting a field loses the values cards keep for it once saved.
    void OnDeleteField();
    // Swaps the selected field's order with its neighbour's.
    void MoveField(bool up);
    // The icon picker, default number 2; the template takes the icon on OK.
    void OnIcon();
    // Lists the working fields by order and selects the field with that identifier, or the
    // first row for 0.
    void FillFieldList(int selectFieldId);
    // The identifier of the selected field; 0 when no row is selected.
    int SelectedFieldId() const;
    void UpdateCommands();
    void EnableCommand(int deviceCommand, int desktopButton, bool enable);
    void OnNameChanged(const QString& name);

    CTemplate& m_template;
    QTreeWidget* m_fieldList;
    QLineEdit* m_nameEdit;
    CFieldList m_fields;
    std::unique_ptr<PendingIcon> m_icon;
    CCustomCommandBar m_commandBar;
};

// The dialog's control identifiers; tests and layout code name controls by them.
namespace DlgTemplateControl {
inline constexpr int FieldList = 1001;
inline constexpr int DeviceNameEdit = 1002;
inline constexpr int DeviceIconButton = 1009;
inline constexpr int DesktopNameEdit = 1011;
inline constexpr int DesktopIconButton = 1040;
// The desktop's field buttons; the Pocket PC has the commands of menu 405 instead.
inline constexpr int DesktopNewField = 1007;
inline constexpr int DesktopEditField = 1079;
inline constexpr int DesktopDeleteField = 1081;
inline constexpr int DesktopMoveUp = 1089;
inline constexpr int DesktopMoveDown = 1090;

inline constexpr EditionPair NameEdit{DeviceNameEdit, DesktopNameEdit};
inline constexpr EditionPair IconButton{DeviceIconButton, DesktopIconButton};
} // namespace DlgTemplateControl
