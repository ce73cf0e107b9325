#pragma once

#include "walletui/CustomCommandBar.h"
#include "walletui/CustomImageList.h"

#include <QDialog>
#include <memory>

class CCardList;
class QCheckBox;
class QLineEdit;
class QTreeWidget;

// Searches the names, notes and values of every card of the current wallet for a text and lists the
// cards found, sorted by name. The first search loads every card once; later searches in the
// same dialog search those loaded cards. Opening a found card (double click or Enter, on the
// Pocket PC also a tap) hands it to the edition's card editor; when the editor saved it, its
// row shows the card's new name and icon.
//
// Pocket PC (dialog 210): edit 1002, "Match case" 1027, list 1001, a title header and a bar
// with Find (IDOK) and Close (IDCANCEL). Desktop (dialog 148): edit 1011, "Match case" 1037,
// list 1001, "&Find" 1 and Cancel 2.
class CDlgFind : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgFind(QWidget* parent = nullptr);
    ~CDlgFind() override;

    // The Find command (also Enter): with the focus on the result list it opens the selected
    // card; otherwise it searches. The dialog stays open.
    void accept() override;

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

    bool m_cardsLoaded = false;
    QLineEdit* m_textEdit;
    QCheckBox* m_matchCase;
    QTreeWidget* m_resultList;
    // Every card of the wallet with its values, once loaded; the result rows point into it.
    std::unique_ptr<CCardList> m_cards;
    CCustomImageList m_images;
    CCustomCommandBar m_commandBar;
};
