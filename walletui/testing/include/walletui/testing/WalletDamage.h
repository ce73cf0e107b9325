#pragma once

// Damage another program leaves in a wallet while a test's program holds it open, of the kinds
// the wallet refuses to load past: an index that disagrees with its table, a template that
// lost every field while its cards hold values, and stored values the format cannot hold.

#include <QString>

class CDataLayer;

// The template of the cards whose fields a test takes away.
inline constexpr const char16_t* kDamageableTemplate = u"{E351EDB7-95CD-4AB9-889C-25222494640A}";

// Runs statements on the wallet file through a connection of its own, as another program
// would, with the engine the data layer already loaded.
void ExecuteSqlElsewhere(const QString& walletPath, const QString& sql);

// Saves a card of that template with a value in each of its first three fields; its id.
int AddCardWithValues(CDataLayer& layer, const QString& name, int categoryId);

// Moves every card to another category behind the Card_Category index's back: the index still
// files the cards under their old one.
void MakeCardCategoryIndexStale(const QString& walletPath);

// Deletes the stored fields of the template; its cards keep their values.
void RemoveTemplateFields(const QString& walletPath,
                          const QString& templateId = QString::fromUtf16(kDamageableTemplate));

// Each kind of damage, for tests that meet them all.
enum class WalletDamage
{
    CardIndexStale,        // MakeCardCategoryIndexStale
    TemplateFieldsRemoved, // RemoveTemplateFields of the cards made by AddCardWithValues
    ValueHeldTwice,        // those cards hold their second field's value twice
    FieldIdBeyond32Bits,   // their third field's value names a field beyond 32 bits
};

void DamageWallet(const QString& walletPath, WalletDamage damage);

// The damage's name, for test names.
const char* DamageName(WalletDamage damage);
