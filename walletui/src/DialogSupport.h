#pragma once

// Pieces the shared dialogs use: their messages, their OK command, the order of sorted lists,
// texts to and from the data layer, a pending icon choice and the Pocket PC arrangement of
// their controls.

#include "brennic/Objects.h"
#include "platform/UiPrompts.h"
#include "walletui/WalletText.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <vector>

class QDialog;
class QLineEdit;
class QWidget;

// An icon reference chosen in a dialog and not yet given to the object the dialog edits, so
// that a dialog that is cancelled leaves its object as it was.
class PendingIcon
{
public:
    explicit PendingIcon(const CBaseObject& object);

    // Runs the icon picker on the pending reference; true when the user chose an icon.
    bool Choose(int defaultId, QWidget* parent);
    // Shows the pending icon in the dialog's picture, ObjectIconControl::Picture().
    void Show(QDialog& dialog) const;
    // Gives the chosen icon to the object; nothing when none was chosen.
    void ApplyTo(CBaseObject& object) const;

private:
    // Holds the icon number and icon path alone.
    CCategory m_reference;
    bool m_chosen = false;
};

// The string of the current edition with its "%s" replaced by argument. The argument is
// inserted as it is, so text the user typed is never read as a format.
QString FormatResString(int stringId, const QString& argument);

// Shows a message with an OK button and the icon, owned by owner.
void ShowMessage(QWidget* owner, const QString& text, platform::PromptIcon icon);

// "A name is required.", with the information icon: a dialog refuses an empty name.
void ShowNameRequired(QWidget* owner);

// The order of the sorted lists and combo boxes: letter case is ignored first and decides
// only between texts that are otherwise equal.
bool SortsBefore(const QString& left, const QString& right);

// The order SortsBefore gives the texts, as their indexes, texts that are equal staying in
// the order given. For many texts at once (a list of thousands): each text's letter case is
// folded once, not again in every comparison.
std::vector<qsizetype> SortedOrder(const QStringList& texts);

// Enables or greys the dialog's OK command: the Done soft key of its Pocket PC command bar or
// its desktop button IDOK.
void EnableOkCommand(QDialog& dialog, bool enable);

// Pocket PC name edits capitalise the first letter the user types, as the device's
// capitalising edit does.
void CapitaliseFirstLetter(QLineEdit& edit);

// Pocket PC dialogs: places the controls one under another from top, each one gap below
// the one before it, at the left margin and in their preferred sizes; returns the bottom
// of the last one. Null controls are skipped. A control whose height follows its width (a
// wrapping text) is at most width wide (0: no limit) and as high as it needs there.
int StackDeviceControls(std::initializer_list<QWidget*> controls, int top, int width = 0);
