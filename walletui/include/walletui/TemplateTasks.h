#pragma once

#include <QString>
#include <memory>
#include <optional>

class CTemplate;
class QWidget;

// The template operations both editions' template commands call, on the current wallet.

// Frees a template made with CTemplateList::NewTemplate.
struct TemplateDeleter
{
    void operator()(CTemplate* templ) const;
};
using OwnedTemplate = std::unique_ptr<CTemplate, TemplateDeleter>;

// Loads the template's fields afresh (its held ones and their removals dropped) for the
// editor or a copy; false when it cannot be loaded, after telling the user when the wallet
// is damaged (its cards hold values of fields the template lacks). Without a current
// wallet false.
bool LoadTemplateFields(CTemplate& templ, QWidget* parent = nullptr);

// Runs the template editor on a template loaded with its fields. After OK the template is
// saved (under the wait cursor) and the result is whether the save succeeded; after Cancel
// false, and nothing is saved. Without a current wallet nothing can be saved: false.
bool EditTemplate(CTemplate& templ, QWidget* parent = nullptr);

// Lets the user choose one of the wallet's templates. templateId, when given, preselects
// the template with exactly that identifier (letter case counts) and receives the chosen
// one's identifier; the result is true when a template was chosen into it. False, without
// a dialog, when the templates cannot be loaded (also without a current wallet).
bool ChooseTemplate(QString* templateId, QWidget* parent = nullptr);

// Fills target as a copy of source: the source's name, or "Copy of" followed by it unless
// sameName is set; the source's icon number and icon path; copies of its fields. The target
// keeps its own template identifier (none for a new one) and is saved by the caller.
void CopyTemplate(const CTemplate& source, CTemplate& target, bool sameName);

// Saves a copy of source (loaded with its fields, see LoadTemplateFields) as a new template,
// named "Copy of" and the source's name, under the wait cursor. The saved copy; null when the
// wallet refused it, after telling the user why (ReportFailedWrite, with
// RefusedWriteText::TemplateNotSaved where the wallet names no reason), or without a current
// wallet.
[[nodiscard]] OwnedTemplate SaveTemplateCopy(const CTemplate& source, QWidget* parent = nullptr);

// Saves a template read from a file into the current wallet, under the wait cursor: with its
// own identifier, or a new one when it came without. False when the wallet refused it, after
// telling the user as SaveTemplateCopy does, or without a current wallet.
[[nodiscard]] bool SaveImportedTemplate(CTemplate& imported, QWidget* parent = nullptr);

// Whether any card of the current wallet uses the template, read for the user (a busy wallet's
// Retry, a password changed elsewhere, damage told); none when it cannot be read, which is
// never taken for unused, or without a current wallet.
[[nodiscard]] std::optional<bool> ReadTemplateInUse(const CTemplate& templ,
                                                    QWidget* parent = nullptr);
