/*
 * A bar docked at the bottom of its parent. It either acts as a menu bar of soft keys sharing the
 * bar's width (when m_isMenuBar is set from IsCE5), or as an older command bar whose image buttons
 * are packed to the left. Each command becomes a QAction that holds its id in data and is listed
 * in m_actions. Triggering one goes through OnCommand, which emits commandTriggered and then
 * accepts or rejects a parent dialog for IDOK or IDCANCEL. The bar is hidden until CreateBar runs.
 * CreateBar filters the parent's events to keep the bar at the bottom and to turn Return into
 * Done, and filters each menu so that a tap on the bar only closes the menu.
 */
#include "walletui/CustomCommandBar.h"

#include "platform/WindowPlacement.h"
#include "walletui/AppSettings.h"
#include "walletui/ControlIds.h"
#include "walletui/DpiScaling.h"
#include "walletui/StringTable.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

namespace {

// The id given to the menu resource built by DoneCancelMenu.
constexpr int kMenuDoneCancel = 146;
// Used as the string id for the Cancel button's text.
constexpr int kStringCancel = 133;
// Scaled by ScaleX before it is applied as every button's width on an older bar.
constexpr int kOlderBarButtonWidth = 65;

int CommandIdOf(const QAction* action)
{
    // A null action gives 0, the id that no command uses here.
    return action != nullptr ? action->data().toInt() : 0;
}

bool IsSeparator(const MenuItem& item)
{
    // An empty item, such as {}, stands for a separator.
    return item.commandId == 0 && item.text.isEmpty() && item.items.empty();
}

} // namespace

MenuResource DoneCancelMenu()
{
    // A flat menu with two items: Done sends IDOK and Cancel sends IDCANCEL.
    return MenuResource{kMenuDoneCancel,
                        {MenuItem{IDOK, QStringLiteral("Done"), {}},
                         MenuItem{IDCANCEL, QStringLiteral("Cancel"), {}}}};
}

CCustomCommandBar::CCustomCommandBar() : m_layout(new QHBoxLayout(this))
{
    // No margins or spacing, so the buttons fill the bar edge to edge.
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    hide();
}

bool CCustomCommandBar::CreateBar(QWidget* parent, bool standard, const MenuResource* menu)
{
    // A null parent is the only case that fails.
    if (parent == nullptr) {
        return false;
    }
    const CAppSettings& settings = CAppSettings::current();
    m_isMenuBar = settings.IsCE5;
    m_smallIconSize = settings.SmallIconWidth;
    setParent(parent);
    // Lets eventFilter follow the parent's resizes and Return key.
    parent->installEventFilter(this);
    // Its menus open above it: none ever covers the key that opened it.
    platform::KeepPopupsAboveBar(*this);
    if (!m_isMenuBar) {
        // Buttons pack to the left of an older command bar.
        m_layout->addStretch();
    }

    if (standard && m_isMenuBar) {
        const MenuResource doneCancel = DoneCancelMenu();
        for (const MenuItem& item : doneCancel.items) {
            AddTopLevelItem(item);
        }
    } else if (standard) {
        // On an older system, a standard bar has a Cancel button with an image, and the parent's
        // title band carries a separate OK.
        AddButton(IDCANCEL, nullptr, kStringCancel,
                  style()->standardIcon(QStyle::SP_DialogCancelButton), 0);
        // Set after Cancel is added, so Cancel gets the width too. Buttons added later get it
        // through InsertButton.
        SetButtonWidth(ScaleX(kOlderBarButtonWidth));
        // An older system confirms a full-screen dialog with the OK of its title bar.
        auto* ok = new QToolButton(parent);
        // Made through MakeCommandAction, so this OK is in m_actions: CommandAction and
        // EnableButton reach it, and it runs OnCommand(IDOK). It is a child of the parent, not of
        // the layout, so Buttons and CommandButton do not list it.
        ok->setDefaultAction(MakeCommandAction(IDOK, QStringLiteral("ok")));
        ok->setObjectName(QStringLiteral("titleBarOk"));
        ok->show();
        m_titleBarOk = ok;
    } else if (menu != nullptr) {
        for (const MenuItem& item : menu->items) {
            AddTopLevelItem(item);
        }
    }

    // Placed after all the items are in, because the bar's height comes from its size hint.
    PlaceAtBottom();
    show();
    return true;
}

void CCustomCommandBar::AddButton(int commandId, QString* textOut, int stringId, const QIcon& icon,
                                  int index)
{
    // A stringId of 0 gives an empty caption. textOut, when given, receives the caption.
    const QString text = stringId != 0 ? LoadResString(stringId) : QString();
    if (textOut != nullptr) {
        *textOut = text;
    }
    QAction* action = MakeCommandAction(commandId, text);
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    // Only the command bar of an older system carries images; there a button shows its image
    // and names its command in its tool tip, unless the bar's buttons are wide enough for both.
    if (!m_isMenuBar && !icon.isNull()) {
        action->setIcon(icon);
        action->setToolTip(text);
        button->setIconSize(QSize(m_smallIconSize, m_smallIconSize));
        button->setToolButtonStyle(ImageButtonStyle(text));
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    // An index below 0 or past the last item appends the button, as InsertItem rules.
    InsertButton(button, index);
}

void CCustomCommandBar::EnableButton(int commandId, bool enable)
{
    // Every action with that id is changed, including menu entries and the title-bar OK.
    for (QAction* action : m_actions) {
        if (CommandIdOf(action) == commandId) {
            action->setEnabled(enable);
        }
    }
}

QAction* CCustomCommandBar::CommandAction(int commandId) const
{
    // The first match in creation order.
    for (QAction* action : m_actions) {
        if (CommandIdOf(action) == commandId) {
            return action;
        }
    }
    return nullptr;
}

QAbstractButton* CCustomCommandBar::CommandButton(int commandId) const
{
    // Only buttons in the layout are searched, and buttons that open a menu have no default
    // action, so neither can match.
    for (QAbstractButton* button : Buttons()) {
        const auto* toolButton = qobject_cast<QToolButton*>(button);
        if (toolButton != nullptr && toolButton->defaultAction() != nullptr &&
            CommandIdOf(toolButton->defaultAction()) == commandId) {
            return button;
        }
    }
    return nullptr;
}

QList<QAbstractButton*> CCustomCommandBar::Buttons() const
{
    QList<QAbstractButton*> buttons;
    // Goes in layout order and skips the stretch and separator gaps, which are not buttons.
    for (int i = 0; i < m_layout->count(); ++i) {
        if (auto* button = qobject_cast<QAbstractButton*>(m_layout->itemAt(i)->widget())) {
            buttons.append(button);
        }
    }
    return buttons;
}

bool CCustomCommandBar::eventFilter(QObject* watched, QEvent* event)
{
    // Menus are filtered only for mouse presses. The press is always passed on, so the menu still
    // closes.
    if (auto* menu = qobject_cast<QMenu*>(watched);
        menu != nullptr && event->type() == QEvent::MouseButtonPress) {
        // A tap on the bar while one of its menus is open only closes the menus: a tap on the
        // key that opened them must not open them again (nor another key act).
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (!menu->rect().contains(menu->mapFromGlobal(at)) && rect().contains(mapFromGlobal(at))) {
            // Finds the popups of every menu button, since those belong to buttons that belong to
            // the bar.
            for (QMenu* open : findChildren<QMenu*>()) {
                open->setAttribute(Qt::WA_NoMouseReplay);
            }
        }
        return false;
    }
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // Keeps the bar at the bottom edge and the title-bar OK at the top right.
        PlaceAtBottom();
    }
    if (watched == parentWidget() && m_confirmOnEnter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A greyed Done stays greyed for the keyboard too.
            const QAction* ok = CommandAction(IDOK);
            if (ok == nullptr || ok->isEnabled()) {
                OnCommand(IDOK);
            }
            // Return or Enter is consumed even when Done is greyed, so the parent never acts on
            // it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QAction* CCustomCommandBar::MakeCommandAction(int commandId, const QString& text)
{
    // Owned by the bar. The id in data is what CommandIdOf and ApplyCommandRules read.
    auto* action = new QAction(text, this);
    action->setData(commandId);
    connect(action, &QAction::triggered, this, [this, commandId] { OnCommand(commandId); });
    m_actions.push_back(action);
    return action;
}

void CCustomCommandBar::AddTopLevelItem(const MenuItem& item)
{
    // A separator at the top level adds nothing.
    if (IsSeparator(item)) {
        return;
    }
    auto* button = new QToolButton(this);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (item.items.empty()) {
        button->setDefaultAction(MakeCommandAction(item.commandId, item.text));
    } else {
        auto* popup = new QMenu(button);
        // Passes itself as self, so that submenus are filled at any depth. Each menu and submenu
        // gets the bar's filter, so the tap rule covers them all.
        const auto fill = [this](auto& self, QMenu* menu,
                                 const std::vector<MenuItem>& items) -> void {
            menu->installEventFilter(this);
            for (const MenuItem& entry : items) {
                if (IsSeparator(entry)) {
                    menu->addSeparator();
                } else if (entry.items.empty()) {
                    menu->addAction(MakeCommandAction(entry.commandId, entry.text));
                } else {
                    // A submenu takes its caption from the item. Its command id is not used.
                    self(self, menu->addMenu(entry.text), entry.items);
                }
            }
        };
        fill(fill, popup, item.items);
        button->setText(item.text);
        button->setMenu(popup);
        // The menu opens on press, with no separate arrow to tap.
        button->setPopupMode(QToolButton::InstantPopup);
    }
    InsertButton(button, -1);
}

void CCustomCommandBar::InsertButton(QAbstractButton* button, int index)
{
    if (m_isMenuBar) {
        // Soft keys share the bar's width.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // 0 means no fixed width.
    if (m_buttonWidth > 0) {
        button->setFixedWidth(m_buttonWidth);
    }
    InsertItem(button, index);
}

void CCustomCommandBar::InsertItem(QWidget* item, int index)
{
    // The stretch that packs an older bar's buttons to the left stays last.
    const int end = m_layout->count() - (m_isMenuBar ? 0 : 1);
    m_layout->insertWidget(index < 0 || index > end ? end : index, item);
    // A new item can change the size hint, so the bar is placed again once it has a parent.
    if (parentWidget() != nullptr) {
        PlaceAtBottom();
    }
}

void CCustomCommandBar::AddSeparator(int width, int index)
{
    auto* gap = new QWidget(this);
    // A plain widget, so Buttons skips it while Items lists it.
    gap->setObjectName(QStringLiteral("separator"));
    gap->setFixedWidth(width);
    InsertItem(gap, index);
}

QList<QWidget*> CCustomCommandBar::Items() const
{
    QList<QWidget*> items;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (QWidget* item = m_layout->itemAt(i)->widget()) {
            items.append(item);
        }
    }
    return items;
}

Qt::ToolButtonStyle CCustomCommandBar::ImageButtonStyle(const QString& text) const
{
    // Text sits beside the image only when buttons have a fixed width and the text is not empty.
    // Otherwise the text is left to the tool tip.
    return m_buttonWidth > 0 && !text.isEmpty() ? Qt::ToolButtonTextBesideIcon
                                                : Qt::ToolButtonIconOnly;
}

void CCustomCommandBar::SetButtonWidth(int width)
{
    m_buttonWidth = width;
    for (QAbstractButton* button : Buttons()) {
        button->setFixedWidth(width);
        auto* toolButton = qobject_cast<QToolButton*>(button);
        // Only buttons with images change style. Text-only buttons keep theirs.
        if (toolButton != nullptr && !toolButton->icon().isNull()) {
            toolButton->setToolButtonStyle(ImageButtonStyle(toolButton->text()));
        }
    }
}

void CCustomCommandBar::PlaceAtBottom()
{
    const QWidget* parent = parentWidget();
    if (parent == nullptr) {
        return;
    }
    const int height = sizeHint().height();
    // Spans the parent's full width at its bottom edge. A 240×320 parent and a hint of 26 give (0,
    // 294, 240, 26).
    setGeometry(0, parent->height() - height, parent->width(), height);
    // Raised so that sibling controls added later do not cover it.
    raise();
    PlaceTitleBarOk();
}

int CCustomCommandBar::TitleBandHeight() const
{
    // 0 when there is no title-bar OK.
    return m_titleBarOk != nullptr ? m_titleBarOk->sizeHint().height() : 0;
}

void CCustomCommandBar::PlaceTitleBarOk()
{
    const QWidget* parent = parentWidget();
    if (m_titleBarOk == nullptr || parent == nullptr) {
        return;
    }
    const QSize size = m_titleBarOk->sizeHint();
    // Set against the parent's right edge, ScaleX(2) in from it, at the top.
    m_titleBarOk->setGeometry(parent->width() - size.width() - ScaleX(2), 0, size.width(),
                              TitleBandHeight());
    m_titleBarOk->raise();
}

void CCustomCommandBar::OnCommand(int commandId)
{
    // Listeners hear the command before a dialog parent closes.
    emit commandTriggered(commandId);
    auto* dialog = qobject_cast<QDialog*>(parentWidget());
    if (dialog == nullptr) {
        return;
    }
    // Other ids only emit the signal.
    if (commandId == IDOK) {
        dialog->accept();
    } else if (commandId == IDCANCEL) {
        dialog->reject();
    }
}
