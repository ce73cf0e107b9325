/*
 * Builds the dialog that asks for a new subfolder's name: a length-limited field with a buddy
 * label, OK as default button, and Cancel, each passed through Identified with its control
 * identifier. OK is enabled only while the field holds text. Name returns that text untouched, and
 * ValidSubfolderName is a separate check the caller applies to it.
 */
#include "DlgFolder.h"

#include "WizardControls.h"
#include "walletui/ControlIds.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDlgFolder::CDlgFolder(QWidget* parent)
    : QDialog(parent), m_name(Identified(new QLineEdit, DlgFolderControl::Name)),
      m_ok(Identified(new QPushButton(QStringLiteral("OK")), IDOK))
{
    Identified(this, kDialogId);
    setWindowTitle(QStringLiteral("New Subfolder"));
    m_name->setMaxLength(kMaxNameLength);
    auto* label = new QLabel(QStringLiteral("&Name:"));
    label->setBuddy(m_name);
    auto* cancel = Identified(new QPushButton(QStringLiteral("Cancel")), IDCANCEL);
    // OK starts disabled to match the empty field, and textChanged keeps it in step after that. A
    // name of spaces alone still enables OK and is refused later by ValidSubfolderName.
    m_ok->setEnabled(false);
    m_ok->setDefault(true);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(label);
    nameRow->addWidget(m_name, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addLayout(buttons);

    connect(m_name, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_ok->setEnabled(!text.isEmpty()); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString CDlgFolder::Name() const
{
    return m_name->text();
}

std::optional<QString> ValidSubfolderName(const QString& typed)
{
    // Trimming first turns "  Backup " into "Backup" and sends a name of spaces only to the empty
    // case.
    const QString name = typed.trimmed();
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') ||
        name.contains(u'\\') || name.contains(QChar(u'\0'))) {
        return std::nullopt;
    }
    return name;
}
