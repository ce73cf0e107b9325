/*
 * Helpers shared by the edit dialogs. They keep a pending icon choice apart from the edited object
 * until ApplyTo, and show messages through the platform prompt service. They also provide a
 * case-first sort order with a faster bulk form, OK enabling for both editions, first-letter
 * capitalising and vertical stacking of device controls. The bulk sort folds every text once into
 * one buffer and compares views into it.
 */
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
#include <numeric>
#include <optional>
#include <string>

PendingIcon::PendingIcon(const CBaseObject& object)
{
    m_reference.SetIconId(object.GetIconId());
    m_reference.SetIconPath(object.GetIconPath());
}

bool PendingIcon::Choose(int defaultId, QWidget* parent)
{
    int iconId = m_reference.GetIconId();
    QString iconPath = FromText(m_reference.GetIconPath());
    // The picker edits local copies, so a cancelled picker leaves both the reference and m_chosen
    // unchanged.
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
        // A temporary image list is built for this one icon; the index AddObjectIcon returns
        // selects the pixmap shown.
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
    // Only the first %s is replaced; a later %s, or %d, %1 and %2, stay as they are.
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
    ShowMessage(owner, LoadResString(EditionText::NameRequired), platform::PromptIcon::Information);
}

bool SortsBefore(const QString& left, const QString& right)
{
    const int ignoringCase = QString::compare(left, right, Qt::CaseInsensitive);
    if (ignoringCase != 0) {
        return ignoringCase < 0;
    }
    // Letter case decides only ties: "apple" and "Apple" compare equal ignoring case, then the
    // case-sensitive compare puts "Apple" first, because 'A' is 65 and 'a' is 97.
    return QString::compare(left, right, Qt::CaseSensitive) < 0;
}

namespace {

// Texts with their letter case folded as a comparison ignoring case folds it, one after the
// other in one buffer. Such a comparison folds a surrogate pair as a whole code point, so a
// text that holds surrogates keeps no folded form and is compared as it is.
class FoldedTexts
{
public:
    explicit FoldedTexts(const QStringList& texts)
    {
        qsizetype length = 0;
        for (const QString& text : texts) {
            length += text.size();
        }
        // Reserving the total length lets all texts fold without reallocation; spans hold offsets
        // rather than pointers in any case.
        m_buffer.reserve(static_cast<std::size_t>(length));
        m_spans.reserve(static_cast<std::size_t>(texts.size()));
        for (const QString& text : texts) {
            m_spans.push_back(Fold(text));
        }
    }

    // The folded form of the text at index; none for a text that holds surrogates.
    std::optional<QStringView> At(qsizetype index) const
    {
        const Span& span = m_spans[static_cast<std::size_t>(index)];
        if (span.start < 0) {
            return std::nullopt;
        }
        return QStringView(m_buffer.data() + span.start, span.length);
    }

private:
    struct Span
    {
        qsizetype start;
        qsizetype length;
    };

    Span Fold(const QString& text)
    {
        const auto start = static_cast<qsizetype>(m_buffer.size());
        for (const QChar unit : text) {
            const char32_t folded = FoldUnit(unit.unicode());
            if (unit.isSurrogate() || QChar::requiresSurrogates(folded)) {
                // Drops the units already appended for this text, so the buffer holds only
                // complete folded texts.
                m_buffer.resize(static_cast<std::size_t>(start));
                return {-1, 0};
            }
            // Each unit folds to exactly one unit, so a span's length equals its text's length.
            m_buffer.push_back(static_cast<char16_t>(folded));
        }
        return {start, text.size()};
    }

    // Most names are plain letters and digits: those fold without the Unicode tables.
    static char32_t FoldUnit(char16_t unit)
    {
        if (unit < 0x80) {
            return unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit;
        }
        return QChar::toCaseFolded(char32_t{unit});
    }

    std::u16string m_buffer;
    std::vector<Span> m_spans;
};

} // namespace

std::vector<qsizetype> SortedOrder(const QStringList& texts)
{
    std::vector<qsizetype> order(static_cast<std::size_t>(texts.size()));
    std::iota(order.begin(), order.end(), 0);
    const FoldedTexts folded(texts);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype left, qsizetype right) {
        const std::optional<QStringView> leftFolded = folded.At(left);
        const std::optional<QStringView> rightFolded = folded.At(right);
        // When either text has no folded form, the pair falls back to SortsBefore on the original
        // texts.
        if (!leftFolded || !rightFolded) {
            return SortsBefore(texts[left], texts[right]);
        }
        const int ignoringCase = leftFolded->compare(*rightFolded);
        if (ignoringCase != 0) {
            return ignoringCase < 0;
        }
        // The folded forms tie, so case decides, as in SortsBefore: QString's operator< compares
        // UTF-16 units case-sensitively.
        return texts[left] < texts[right];
    });
    return order;
}

void EnableOkCommand(QDialog& dialog, bool enable)
{
    // One call serves both editions: the IDOK button of each command bar directly under the
    // dialog, and any push button with id IDOK.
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
        // setText does not emit textEdited, so this handler does not run again on its own change.
        if (text.isEmpty() || !text.front().isLower()) {
            return;
        }
        // setText moves the cursor to the end; restoring it keeps typing in place when the first
        // letter is edited in the middle of the text.
        const int cursor = edit.cursorPosition();
        QString capitalised = text;
        capitalised.replace(0, 1, text.front().toUpper());
        edit.setText(capitalised);
        edit.setCursorPosition(cursor);
    });
}

int StackDeviceControls(std::initializer_list<QWidget*> controls, int top, int width)
{
    const int gap = DeviceLayoutGap();
    int bottom = top;
    for (QWidget* control : controls) {
        if (control == nullptr) {
            continue;
        }
        QSize size = control->sizeHint();
        // A control is narrowed only when its preferred width overflows: a label wanting 300 at
        // width 220 becomes 220 wide and heightForWidth(220) high.
        if (width > 0 && control->hasHeightForWidth() && size.width() > width) {
            size = QSize(width, control->heightForWidth(width));
        }
        // Each control sits one gap below the previous bottom, so the first is one gap below top.
        control->setGeometry(gap, bottom + gap, size.width(), size.height());
        bottom = control->y() + control->height();
    }
    return bottom;
}
