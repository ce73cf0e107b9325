#pragma once

#include "platform/UiPrompts.h"

#include <QString>

class CDataLayer;
class QWidget;

// Telling the user that a save, delete, move or password change did not reach the wallet.
// When another program changed the wallet under this one, every further write would fail
// the same way, so the user is told to open it again whatever the caller's own text says.

// The identifiers of the messages that tell of a change the wallet refused without naming a
// reason, in both editions' tables.
namespace RefusedWriteText {
inline constexpr int ItemNotDeleted = 900;
inline constexpr int CardNotSaved = 901;
inline constexpr int CategoryNotSaved = 904;
inline constexpr int ItemNotPasted = 905;
inline constexpr int FavoriteNotChanged = 906;
inline constexpr int TemplateNotSaved = 907;
inline constexpr int TemplateNotDeleted = 908;
} // namespace RefusedWriteText

// Identifier of "The wallet was changed by another program..." in both editions' tables.
constexpr int kWalletChangedElsewhereText = 910;
// Identifier of "The wallet is damaged..." in both editions' tables.
constexpr int kWalletDamagedText = 923;
// Its icon wherever it shows, at opening or after a refused load or write: the exclamation
// of the other refusals of a file.
constexpr platform::PromptIcon kWalletDamagedIcon = platform::PromptIcon::Warning;

// The caption of the program's messages: the device's name the program, the desktop's leave
// it to the prompt.
QString EditionMessageCaption();

// Whether the wallet's last write was refused because another program changed it.
bool WalletChangedElsewhere(const CDataLayer& layer);

// Whether the wallet refused the write because it is damaged: writing could lose values.
bool WalletDamaged(const CDataLayer& layer);

// After a failed write: the changed-elsewhere or damaged message when that was the reason,
// otherwise the caller's text (none when genericTextId is 0, for places that fail silently).
void ReportFailedWrite(const CDataLayer& layer, QWidget* owner, int genericTextId = 0,
                       platform::PromptIcon genericIcon = platform::PromptIcon::Warning);

// After a failed load of what the user asked to see: the damaged message when the wallet
// refused the load as damaged; other failures stay silent, as the caller shows nothing.
// A caller stops loading at the first refusal, so that one action tells of it once.
void ReportFailedRead(const CDataLayer& layer, QWidget* owner);
