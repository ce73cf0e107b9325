/*
 * Gives desktop dialogs a size grip and a placement kept between openings. EnablePlacementSaving
 * records the entry and restores that entry's stored geometry at once. done writes the current
 * geometry back under the entry on every close, whether accepted or rejected. The file also builds
 * window icons from built-in icons and makes dialog buttons of which only IDOK is the default.
 */
#include "ResizableDialog.h"

#include "walletui/AppSettings.h"
#include "walletui/ControlIds.h"
#include "walletui/CustomImageList.h"
#include "walletui/DialogButtons.h"

#include <QIcon>
#include <QPushButton>

const QString CResizableDialog::kPlacementKey =
    QStringLiteral("Software\\Delcora\\Vessik3\\Vessik\\ProfUIS240\\Dialogs");

CResizableDialog::CResizableDialog(QWidget* parent) : QDialog(parent)
{
    setSizeGripEnabled(true);
}

void CResizableDialog::EnablePlacementSaving(const QString& entry)
{
    m_placementEntry = entry;
    const platform::Registry registry = EditionRegistry(Edition::Desktop);
    platform::RegKey key;
    QByteArray placement;
    if (key.open(registry.root(platform::RegRoot::CurrentUser), kPlacementKey) ==
            platform::RegResult::Ok &&
        key.queryBinary(entry, placement) == platform::RegResult::Ok) {
        // When the key or entry is missing or unreadable, nothing is restored and the dialog keeps
        // its default geometry.
        restoreGeometry(placement);
    }
}

void CResizableDialog::SetWindowIcons(int iconNumber)
{
    QIcon icon;
    // The large and the small image each become a pixmap of the same icon; an icon number the list
    // cannot add gives no pixmap at that size.
    for (const bool large : {true, false}) {
        CCustomImageList images;
        images.CreateList(large, 1);
        const int index = images.AddBuiltInIcon(iconNumber);
        if (index >= 0) {
            icon.addPixmap(images.GetImage(index));
        }
    }
    setWindowIcon(icon);
}

void CResizableDialog::done(int result)
{
    // An empty entry means placement saving was never enabled for this dialog.
    if (!m_placementEntry.isEmpty()) {
        const platform::Registry registry = EditionRegistry(Edition::Desktop);
        platform::RegKey key;
        if (key.create(registry.root(platform::RegRoot::CurrentUser), kPlacementKey) ==
            platform::RegResult::Ok) {
            // A placement not written only reopens the dialog at its default size.
            (void)key.setBinary(m_placementEntry, saveGeometry());
        }
    }
    // The geometry is saved before QDialog::done hides the dialog.
    QDialog::done(result);
}

QPushButton* NewDialogButton(QDialog& dialog, int id, const QString& text)
{
    QPushButton* button = MakeDialogButton(dialog, id, text);
    // With auto-default off, a focused button does not take Enter; only the IDOK button, made the
    // default, answers it.
    button->setAutoDefault(false);
    if (id == IDOK) {
        button->setDefault(true);
    }
    return button;
}
