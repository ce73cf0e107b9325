#include "DialogSupport.h"

#include "walletui/ControlIds.h"
#include "walletui/CustomCommandBar.h"
#include "walletui/CustomImageList.h"
#include "walletui/DeviceLayout.h"
#include "walletui/Edition.h"
#include "walletui/IconPickers.h"
#include "walletui/StringTable.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PendingIcon::PendingIcon(const CBaseObject& object)
{
    m_reference.SetIconId(object.GetIconId());
    m_reference.SetIconPath(object.GetIconPath());
}

bool PendingIcon::Choose(int defaultId, QWidget* parent)
{
    int iconId = m_reference.GetIconId();
    QString iconPath = FromText(m_reference.GetIconPath());
    if (!ShowIconPicker(iconId, iconPath, defaultId, parent)) {
        return false;
    }
    m_reference.SetIconId(iconId);
    m_reference.SetIconPath(ToText(iconPath));
    m_chosen = true;
    return true;
}

void PendingIcon::Show(QDialog& dialog) const
{
    auto* picture = FindControl<QLabel>(&dialog, ObjectIconControl::Picture());
    if (picture == nullptr) {
        return;
    }
    if (IsDeviceEdition()) {
        ShowObjectIcon(&m_reference, dialog);
    } else {
        CCustomImageList images;
        images.CreateList(true, 1);
        picture->setScaledContents(false);
        picture->setPixmap(images.GetImage(images.AddObjectIcon(&m_reference, 0)));
    }
    picture->adjustSize();
}

void PendingIcon::ApplyTo(CBaseObject& object) const
{
    if (!m_chosen) {
        return;
    }
    object.SetIconId(m_reference.GetIconId());
    object.SetIconPath(m_reference.GetIconPath());
}

QString FormatResString(int stringId, const QString& argument)
{
    QString text = LoadResString(stringId);
    const qsizetype placeholder = text.indexOf(QLatin1String("%s"));
    if (placeholder >= 0) {
        text.replace(placeholder, 2, argument);
    }
    return text;
}

void ShowMessage(QWidget* owner, const QString& text, platform::PromptIcon icon)
{
    platform::MessagePrompt prompt;
    prompt.text = text;
    prompt.icon = icon;
    prompt.buttons = platform::PromptButtons::Ok;
    prompt.owner = owner;
    platform::UiPrompts::current().message(prompt);
}

void ShowNameRequired(QWidget* owner)
{
    ShowMessage(owner, LoadResString(IsDeviceEdition() ? 152 : 124),
                platform::PromptIcon::Information);
}

bool SortsBefore(const QString& left, const QString& right)
{
    const int ignoringCase = QString::compare(left, right, Qt::CaseInsensitive);
    if (ignoringCase != 0) {
        return ignoringCase < 0;
    }
    return QString::compare(left, right, Qt::CaseSensitive) < 0;
}

void EnableOkCommand(QDialog& dialog, bool enable)
{
    const auto bars =
        dialog.findChildren<CCustomCommandBar*>(QString(), Qt::FindDirectChildrenOnly);
    for (CCustomCommandBar* bar : bars) {
        bar->EnableButton(IDOK, enable);
    }
    if (auto* ok = FindControl<QPushButton>(&dialog, IDOK)) {
        ok->setEnabled(enable);
    }
}

void CapitaliseFirstLetter(QLineEdit& edit)
{
    QObject::connect(&edit, &QLineEdit::textEdited, &edit, [&edit](const QString& text) {
        if (text.isEmpty() || !text.front().isLower()) {
            return;
        }
        const int cursor = edit.cursorPosition();
        QString capitalised = text;
        capitalised.replace(0, 1, text.front().toUpper());
        edit.setText(capitalised);
        edit.setCursorPosition(cursor);
    });
}

int StackDeviceControls(std::initializer_list<QWidget*> controls, int top)
{
    const int gap = DeviceLayoutGap();
    int bottom = top;
    for (QWidget* control : controls) {
        if (control == nullptr) {
            continue;
        }
        const QSize size = control->sizeHint();
        control->setGeometry(gap, bottom + gap, size.width(), size.height());
        bottom = control->y() + control->height();
    }
    return bottom;
}
