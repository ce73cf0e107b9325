#pragma once

#include "PropertySheet.h"
#include "walletui/CustomCommandBar.h"
#include "walletui/IconPickers.h"

#include <QColor>
#include <QString>
#include <memory>
#include <optional>

class CCard;
class CCardInspector;
class CNotesEdit;
class QCheckBox;
class QLabel;
class QMenu;
class ColorButton;
class QPushButton;
class QTimer;

// The Details page: the card's name and values in the card inspector, read-only in view
// mode. It creates the sheet's menu bar (menu 147 in view mode, 148 in edit mode).
class CDlgCardDetails : public PropertyPage
{
    Q_OBJECT

public:
    CDlgCardDetails();

    void SetCard(CCard* card, bool editMode);
    CCardInspector* Inspector() const { return m_inspector; }

    bool OnSetActive() override;
    // Edit mode: the name and values go into the card; an empty name keeps the sheet open.
    bool OnApply() override;
    // Masks shown passwords and shows masked ones.
    void OnTogglePasswords();
    // Opens the zoom editor on the inspector's field that has (or last had) the focus.
    void OnZoomField();

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CCard* m_card = nullptr;
    bool m_editMode = false;
    CCardInspector* m_inspector = nullptr;
};

// The Settings page's control identifiers.
namespace DlgCardSettingsControl {
inline constexpr int Appearance = 1014;
inline constexpr int TextColorLabel = 201;
inline constexpr int TextColor = 1028;
inline constexpr int BackColorLabel = 202;
inline constexpr int BackColor = 1029;
// ShowObjectIcon finds the picture by this id.
inline constexpr int Icon = ObjectIconControl::DevicePicture;
inline constexpr int IconButton = 1009;
inline constexpr int Favorite = 32845;
inline constexpr int LocationLabel = 203;
inline constexpr int Location = 32846;
inline constexpr int TemplateLabel = 1020;
inline constexpr int Template = 1054;
} // namespace DlgCardSettingsControl

// The Settings page (edit mode only): text and background colours, icon, favourite flag,
// and the card's location and template (controls in DlgCardSettingsControl). Colour, icon and
// favourite reach the card only when the sheet is confirmed.
class CDlgCardSettings : public PropertyPage
{
    Q_OBJECT

public:
    CDlgCardSettings();
    ~CDlgCardSettings() override;

    void SetCard(CCard* card) { m_card = card; }

    bool OnSetActive() override;
    bool OnApply() override;

    // The colour a button shows now (the card's until the user picks another).
    QColor PendingTextColor() const { return m_textColor; }

protected:
    void OnInitDialog() override;

private:
    void OnTextColor();
    void OnBackColor();
    void OnIcon();
    // The colour chooser from the start colour; none when cancelled.
    std::optional<QColor> PickColor(const QColor& start);

    CCard* m_card = nullptr;
    QColor m_textColor;
    QColor m_backColor;
    // The icon shown and applied: the card's until the picker chose another.
    std::unique_ptr<CCard> m_icon;
    bool m_iconChosen = false;
    ColorButton* m_textColorButton = nullptr;
    ColorButton* m_backColorButton = nullptr;
    QCheckBox* m_favorite = nullptr;
};

// The Notes page's control identifiers.
namespace DlgCardNotesControl {
inline constexpr int Notes = 32847;
} // namespace DlgCardNotesControl

// The Notes page: the card's notes (DlgCardNotesControl::Notes), read-only in view mode.
class CDlgCardNotes : public PropertyPage
{
    Q_OBJECT

public:
    CDlgCardNotes();

    void SetCard(CCard* card, bool editMode);
    void SetNotes(const QString& notes) { m_notes = notes; }
    CNotesEdit* Edit() const { return m_edit; }

    bool OnSetActive() override;
    bool OnApply() override;

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CCard* m_card = nullptr;
    bool m_editMode = true;
    QString m_notes;
    CNotesEdit* m_edit = nullptr;
};

// The card property sheet: a card's Details, Settings (only when editing) and Notes pages,
// tabs at the bottom, its menu bar under them. In view mode Edit closes the sheet and asks
// the caller to reopen it in edit mode; in edit mode Done writes the pages into the card.
// Saving the card is the caller's business.
class CDlgCard : public PropertySheet
{
    Q_OBJECT

public:
    static constexpr int kCaptionString = 168;

    explicit CDlgCard(QWidget* parent = nullptr);
    ~CDlgCard() override;

    // Gives the card and the mode to the pages and adds them: Details, Settings (edit mode
    // only), Notes.
    void SetCard(CCard* card, bool editMode);

    bool IsReopenInEditMode() const { return m_bReopenInEditMode; }
    CCustomCommandBar& CommandBar() { return m_wndCommandBar; }
    CDlgCardDetails& DetailsPage() { return m_pageDetails; }
    CDlgCardSettings& SettingsPage() { return m_pageSettings; }
    CDlgCardNotes& NotesPage() { return m_pageNotes; }

    // Creates the menu bar of the mode's menu; the Details page calls it once.
    void CreateMenuBar(bool editMode);
    // Brings the menu bar to the top of the window order.
    void RaiseMenuBar();

private:
    void OnCommand(int commandId);
    void OnEditCard();
    void OnInitMenuPopup(QMenu& menu);

    CCustomCommandBar m_wndCommandBar;
    bool m_bReopenInEditMode = false;
    CDlgCardDetails m_pageDetails;
    CDlgCardSettings m_pageSettings;
    CDlgCardNotes m_pageNotes;
};
