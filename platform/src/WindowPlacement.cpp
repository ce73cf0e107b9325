#include "platform/WindowPlacement.h"

#include "platform/ScreenMetrics.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace platform {
namespace {

class HostPlacement final : public WindowPlacement
{
public:
    QWidget* ownerWindow() const override { return nullptr; }
    [[nodiscard]] bool place(QWidget& /*window*/) const override { return false; }
    void placeMessageBox(QMessageBox& /*box*/) const override {}
};

// A device draws its windows itself: no title bar or border of the host around them.
void dropHostFrame(QWidget& window)
{
    if (QWindow* handle = window.windowHandle()) {
        handle->setFlag(Qt::FramelessWindowHint, true);
    }
}

// A window may not be kept larger than the screen by its own or its layout's minimum.
void allowSize(QWidget& window, const QSize& size)
{
    if (QLayout* layout = window.layout()) {
        layout->setSizeConstraint(QLayout::SetNoConstraint);
    }
    window.setMinimumSize(window.minimumSize().boundedTo(size));
    window.setMaximumSize(window.maximumSize().expandedTo(size));
}

// A message box lies over the page it interrupts: its own border sets it apart from it, as
// the device draws one around its messages.
void frameMessageBox(QMessageBox& box)
{
    const QString name = QStringLiteral("deviceMessageFrame");
    auto* frame = box.findChild<QFrame*>(name, Qt::FindDirectChildrenOnly);
    if (frame == nullptr) {
        frame = new QFrame(&box);
        frame->setObjectName(name);
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setLineWidth(std::max(1, 2 * ScreenMetrics::current().logicalDpiX() / 96));
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        frame->setFocusPolicy(Qt::NoFocus);
    }
    frame->setGeometry(box.rect());
    frame->raise();
    frame->show();
}

const char* const kPopupsAboveProperty = "vessikPopupsAboveBar";

// The bar a pop-up was opened from, through the pop-ups that opened it; null for none.
const QWidget* barOfPopup(const QWidget& popup)
{
    for (const QWidget* owner = popup.parentWidget(); owner != nullptr;
         owner = owner->parentWidget()) {
        if (owner->property(kPopupsAboveProperty).toBool()) {
            return owner;
        }
    }
    return nullptr;
}

QPoint clampedInto(const QRect& area, const QRect& window)
{
    const int x = std::clamp(window.x(), area.left(), area.right() + 1 - window.width());
    const int y = std::clamp(window.y(), area.top(), area.bottom() + 1 - window.height());
    return {x, y};
}

} // namespace

void KeepPopupsAboveBar(QWidget& bar)
{
    bar.setProperty(kPopupsAboveProperty, true);
}

WindowPlacement& WindowPlacement::defaultInstance()
{
    static HostPlacement host;
    return host;
}

DeviceScreenPlacement::DeviceScreenPlacement(QWidget& screenWindow) : m_screenWindow(&screenWindow)
{
    screenWindow.installEventFilter(this);
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(this);
    }
}

DeviceScreenPlacement::~DeviceScreenPlacement()
{
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

QRect DeviceScreenPlacement::screenArea() const
{
    if (m_screenWindow == nullptr) {
        return {};
    }
    return {m_screenWindow->mapToGlobal(QPoint(0, 0)), m_screenWindow->size()};
}

QWidget* DeviceScreenPlacement::ownerWindow() const
{
    return m_screenWindow;
}

bool DeviceScreenPlacement::place(QWidget& window) const
{
    if (!placesWindow(window)) {
        return false;
    }
    if (auto* box = qobject_cast<QMessageBox*>(&window)) {
        placeMessageBox(*box);
    } else if (qobject_cast<QDialog*>(&window) != nullptr) {
        coverScreen(window);
    } else {
        keepInside(window);
    }
    return true;
}

void DeviceScreenPlacement::placeMessageBox(QMessageBox& box) const
{
    if (!placesWindow(box)) {
        return;
    }
    const QRect area = screenArea();
    dropHostFrame(box);
    if (auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        text->setWordWrap(true);
    }
    const int width = std::min(box.width(), area.width());
    int height = box.height();
    if (QLayout* layout = box.layout()) {
        layout->activate();
        height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                             : layout->totalSizeHint().height();
    }
    const QSize size(width, std::min(height, area.height()));
    box.setFixedSize(size);
    frameMessageBox(box);
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(area.center());
    box.move(clampedInto(area, placed));
}

bool DeviceScreenPlacement::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_screenWindow) {
        if (type == QEvent::Move || type == QEvent::Resize) {
            placeShownWindows();
        }
        return false;
    }
    if (!watched->isWidgetType()) {
        return false;
    }
    auto* window = static_cast<QWidget*>(watched);
    // Placed before the window reaches the screen, so the host never shows it elsewhere.
    // A message box sizes itself as it is shown and is placed after that (placeMessageBox).
    if (type == QEvent::Show && qobject_cast<QMessageBox*>(window) == nullptr) {
        (void)place(*window); // windows it does not place stay as they are
    }
    if (type == QEvent::Hide && qobject_cast<QDialog*>(window) != nullptr &&
        placesWindow(*window)) {
        activateAfterDialog();
    }
    // A window moved or resized later (by itself, or by the host answering an earlier
    // request late) goes back where it belongs; placing twice changes nothing.
    if ((type == QEvent::Move || type == QEvent::Resize) && window->isVisible()) {
        (void)place(*window); // windows it does not place stay as they are
    }
    return false;
}

bool DeviceScreenPlacement::placesWindow(const QWidget& window) const
{
    return m_screenWindow != nullptr && window.isWindow() && &window != m_screenWindow &&
           window.windowType() != Qt::Desktop;
}

void DeviceScreenPlacement::activateAfterDialog() const
{
    // Without a window manager nothing gives the keyboard back when a dialog goes: the
    // dialog still open beneath it, else the screen, takes it once the dialog has gone.
    if (m_screenWindow == nullptr) {
        return;
    }
    QTimer::singleShot(0, m_screenWindow.data(), [screen = m_screenWindow] {
        QWidget* next = QApplication::activeModalWidget();
        if (next == nullptr) {
            next = screen;
        }
        if (next != nullptr && next->isVisible() && !next->isActiveWindow()) {
            next->activateWindow();
        }
    });
}

void DeviceScreenPlacement::coverScreen(QWidget& dialog) const
{
    const QRect area = screenArea();
    dropHostFrame(dialog);
    allowSize(dialog, area.size());
    dialog.setGeometry(area);
}

void DeviceScreenPlacement::keepInside(QWidget& popup) const
{
    QRect area = screenArea();
    if (const QWidget* bar = barOfPopup(popup); bar != nullptr && bar->isVisible()) {
        area.setBottom(std::min(area.bottom(), bar->mapToGlobal(QPoint(0, 0)).y() - 1));
    }
    const QSize size = popup.size().boundedTo(area.size());
    if (size != popup.size()) {
        allowSize(popup, size);
        popup.resize(size);
    }
    popup.move(clampedInto(area, QRect(popup.pos(), size)));
}

void DeviceScreenPlacement::placeShownWindows() const
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isVisible()) {
            (void)place(*window); // windows it does not place stay as they are
        }
    }
}

} // namespace platform
