#pragma once

#include "walletui/CustomCommandBar.h"
#include "walletui/CustomImageList.h"
#include "walletui/Edition.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>

class CBaseObject;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTabWidget;

// The icon picker: the "Select Icon" sheet with a Built-In page (CDlgIcons1) listing the
// built-in icons the program offers and a Custom page (CDlgIcons2) listing the icon files
// of the custom icons folder. A custom icon name, when chosen, wins over the icon number.

// A page of the sheet: a list of icons in large-icon view, single selection. The
// page fills itself when first shown; on OK the sheet applies every page that was shown.
class CIconPickerPage : public QWidget
{
    Q_OBJECT

public:
    QListWidget* GetList() const { return m_list; }
    bool IsInitialized() const { return m_initialized; }

    // Takes the page's choice when the sheet's OK is pressed; false keeps the sheet open.
    virtual bool OnApply() = 0;

signals:
    // A double click on an icon, on the Pocket PC a single tap: the sheet presses OK.
    void iconChosen();

protected:
    explicit CIconPickerPage(QWidget* parent);

    virtual void OnInitDialog() = 0;

    // Whether this page is the one the sheet shows; a page outside a sheet always is.
    bool IsActivePage() const;
    // A new list of large icons, shown by the list control.
    CCustomImageList& ResetImages();
    // Selects, focuses and scrolls to the item.
    void SelectItem(QListWidgetItem* item);

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QListWidget* m_list;
    CCustomImageList m_images;
    bool m_initialized = false;
};

// The page's control identifiers; tests and layout code name controls by them.
namespace IconPickerPageControl {
inline constexpr int IconList = 1001;
} // namespace IconPickerPageControl

// The Built-In page: the icon numbers 1 to 3 (shown "001" to "003") and 101 to 207.
class CDlgIcons1 : public CIconPickerPage
{
    Q_OBJECT

public:
    explicit CDlgIcons1(int iconId, QWidget* parent = nullptr);

    // The input id until the page applied; then the chosen number, or 0 when the sheet
    // closed on another page.
    int GetIconId() const { return m_iconId; }

    bool OnApply() override;

    // The built-in icon numbers the page offers, in order.
    static QList<int> OfferedIconNumbers();

protected:
    void OnInitDialog() override;

private:
    void FillIconList();

    int m_iconId;
};

// The Custom page: the icon files of the custom icons folder (the IconsPath setting) by
// name. The desktop page also shows the folder and opens it.
class CDlgIcons2 : public CIconPickerPage
{
    Q_OBJECT

public:
    explicit CDlgIcons2(QString iconPath, QWidget* parent = nullptr);

    // The input name until the page applied; then the chosen name, or empty when the sheet
    // closed on another page.
    const QString& GetIconPath() const { return m_iconPath; }

    bool OnApply() override;

protected:
    void OnInitDialog() override;

private:
    void AddFolderControls();
    void FillIconList();

    QString m_iconPath;
};

// The desktop page's custom icons folder and the button that opens it.
namespace DlgIcons2Control {
inline constexpr int IconsFolder = 1011;
inline constexpr int OpenIconsFolder = 1015;
} // namespace DlgIcons2Control

// The custom icon names of a folder: the names of its "*.ico" files without the
// extension, in list order (letter case decides only between otherwise equal names).
// Files whose names could not be referred to as custom icons are left out.
QStringList ListCustomIconNames(const QString& folder);

// The "Select Icon" sheet, pages in the order Built-In, Custom; it opens on the Custom
// page when a custom icon name is given.
class CIconPickerSheet : public QDialog
{
    Q_OBJECT

public:
    CIconPickerSheet(int iconId, const QString& iconPath, QWidget* parent = nullptr);

    CDlgIcons1& BuiltInPage() const { return *m_builtIn; }
    CDlgIcons2& CustomPage() const { return *m_custom; }
    QTabWidget& Tabs() const { return *m_tabs; }

    // OK: applies every page that was shown, in order, and closes when all of them accept;
    // otherwise the page that refused becomes the active page.
    void accept() override;

private:
    void AddCommands();
    // The pages in the order in which they are applied.
    std::array<CIconPickerPage*, 2> Pages() const { return {m_builtIn, m_custom}; }

    QTabWidget* m_tabs;
    CDlgIcons1* m_builtIn;
    CDlgIcons2* m_custom;
    CCustomCommandBar m_commandBar;
};

// Runs the icon picker. On OK iconId and iconPath take what the pages left them (0 becomes
// defaultId) and the result is true; on Cancel both stay as they were.
bool ShowIconPicker(int& iconId, QString& iconPath, int defaultId, QWidget* parent = nullptr);

// Shows the object's icon (none for null) at the large icon size in the dialog's picture
// control ObjectIconControl::DevicePicture.
void ShowObjectIcon(const CBaseObject* object, QWidget& dialog);

// The same in any picture control.
void ShowObjectIcon(const CBaseObject* object, QLabel& picture);

// The picture in which an editor dialog shows its object's icon: ShowObjectIcon finds the
// Pocket PC's, the pending icon of the category and template editors the desktop's.
namespace ObjectIconControl {
inline constexpr int DevicePicture = 1006;
inline constexpr int DesktopPicture = 1028;

inline constexpr EditionPair Picture{DevicePicture, DesktopPicture};
} // namespace ObjectIconControl
