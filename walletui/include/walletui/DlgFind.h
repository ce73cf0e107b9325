#pragma once

#include "walletui/CustomCommandBar.h"
#include "walletui/Edition.h"

#include <QDialog>
#include <memory>
#include <optional>
#include <vector>

class CCard;
class CCardList;
class ItemIcons;
class QCheckBox;
class QLineEdit;
class QTreeWidget;

// Searches the names, notes and values of every card of the current wallet for a text and lists the
// cards found, sorted by name. The first search loads every card once; later searches in the
// same dialog search those loaded cards. Opening a found card (double click or Enter, on the
// Pocket PC also a tap) hands it to the edition's card editor; when the editor saved it, its
// row shows the card's new name and icon.
//
// Pocket PC (dialog 210): the search text, "Match case", the result list, a title header and a
// bar with Find (IDOK) and Close (IDCANCEL). Desktop (dialog 148): the search text, "Match
// case", the result list, "&Find" (IDOK) and Cancel.
class CDlgFind : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgFind(QWidget* parent = nullptr);
    ~CDlgFind() override;

    // The Find command (also Enter): with the focus on the result list it opens the selected
    // card; otherwise it searches. The dialog stays open.
    void accept() override;

    // After the main window's card editor changed and saved a found card: its row shows the
    // card's name and icon now.
    void ShowChangedCard(const CCard& card);

signals:
    // A found card is opened: the main window runs its card editor on it (the card belongs
    // to this dialog and lives as long as it does).
    void cardOpenRequested(CCard& card);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildDevice();
    void BuildDesktop();
    void OnTextChanged(const QString& text);
    void Search();
    bool LoadCards();
    void OpenSelectedResult();
    // Lists the found cards, sorted by name, in one insertion.
    void ShowResults(const std::vector<CCard*>& found);
    // The header shows no sort order and does not re-sort when clicked.
    void KeepHeaderUnsorted();
    void FitResultColumn();

    // How far the list is scrolled and how tall it shows rows: what the view's measure of the
    // longest name depends on besides the rows themselves.
    struct ShownRows
    {
        int scrolled;
        int height;
        bool operator==(const ShownRows&) const = default;
    };
    struct MeasuredColumn
    {
        ShownRows shown;
        int width;
    };

    bool m_cardsLoaded = false;
    // The result column's width as last measured for these rows; none once they changed.
    std::optional<MeasuredColumn> m_measuredColumn;
    QLineEdit* m_textEdit;
    QCheckBox* m_matchCase;
    QTreeWidget* m_resultList;
    // Every card of the wallet with its values, once loaded; the result rows point into it.
    std::unique_ptr<CCardList> m_cards;
    std::unique_ptr<ItemIcons> m_icons;
    CCustomCommandBar m_commandBar;
};

// The dialog's control identifiers; tests and layout code name controls by them.
namespace DlgFindControl {
inline constexpr int ResultList = 1001;
inline constexpr int DeviceText = 1002;
inline constexpr int DeviceMatchCase = 1027;
inline constexpr int DesktopText = 1011;
inline constexpr int DesktopMatchCase = 1037;

// The search text of the current edition.
inline constexpr EditionPair Text{DeviceText, DesktopText};
inline constexpr EditionPair MatchCase{DeviceMatchCase, DesktopMatchCase};
} // namespace DlgFindControl
