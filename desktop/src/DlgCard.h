#pragma once

#include "ResizableDialog.h"

#include <memory>

class CCard;
class CCardInspector;
class QCheckBox;
class QLabel;

// The dialog's control identifiers.
namespace DlgCardControl {
inline constexpr int Inspector = 2024;
inline constexpr int Icon = 1028;
inline constexpr int IconButton = 1040;
inline constexpr int NotesButton = 1034;
inline constexpr int ColorButton = 1043;
inline constexpr int Favorite = 1094;
inline constexpr int LocationLabel = 1014;
inline constexpr int Location = 1095;
} // namespace DlgCardControl

// "Card Properties": edits one card. The card inspector in edit mode holds the name and the
// field values; beside it the card's icon with "&Icon...", "&Notes..." and "&Color..." and the
// "&Favorite" check box; below it the card's location in the category tree (controls in
// DlgCardControl). It reopens with its last size and position.
//
// Everything is edited on a copy of the card. OK writes the name and values back (refused,
// with the dialog left open, for an empty name), then gives the card every change: name,
// values, notes, icon, colours and favourite flag; the card becomes dirty when any of them
// changed. Cancel leaves the card exactly as it was. Saving the card is the caller's business.
class CDlgCard : public CResizableDialog
{
    Q_OBJECT

public:
    // The card must hold its field values and outlive the dialog. The templates and the
    // location come from the current wallet.
    explicit CDlgCard(CCard& card, QWidget* parent = nullptr);
    ~CDlgCard() override;

    CCardInspector& Inspector() const { return *m_inspector; }
    // The copy the dialog edits until OK.
    const CCard& EditedCard() const { return *m_edited; }

    void accept() override;

private:
    void BuildControls();
    void OnNotes();
    void OnIcon();
    void OnColor();

    CCard& m_card;
    std::unique_ptr<CCard> m_edited;
    CCardInspector* m_inspector;
    QCheckBox* m_favorite;
    QLabel* m_icon;
    QLabel* m_locationLabel;
    QLabel* m_location;
};
