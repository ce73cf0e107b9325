/*
 * Builds a colour chooser from a grid of checkable swatches, three red, green and blue spin boxes,
 * a preview label and OK and Cancel buttons. Every change of colour goes through choose. It stores
 * the colour in m_current, repaints the preview, copies the components into the boxes with their
 * signals blocked, and checks the first swatch that holds the colour. A tapped swatch, an edited
 * box and the Add to Custom button all lead into that one routine, and the caller reads the result
 * with currentColor. On resize the dialog switches between a stacked and a side-by-side
 * arrangement, and rearranges the component boxes and the button box to match.
 */
#include "DeviceColorDialog.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>

namespace platform {
namespace {

// Every custom swatch starts with this colour. It is also used when the caller passes an invalid
// initial colour.
const QColor kBlankCustom(Qt::white);

// One colour of the grid: a square of the colour, framed thicker while chosen.
class ColorSwatch final : public QAbstractButton
{
public:
    // Tab focus only, so a tap does not move keyboard focus. Expanding lets the grid stretch the
    // swatches to fill the space.
    ColorSwatch(const QColor& color, QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("colorSwatch"));
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setColor(color);
    }

    QColor color() const { return m_color; }

    void setColor(const QColor& color)
    {
        m_color = color;
        // The accessible name is the colour in upper-case hex, so each swatch is told apart by its
        // colour rather than by text.
        setAccessibleName(color.name().toUpper());
        update();
    }

    // Small enough that eight rows fit a landscape screen, large enough to hit with a stylus.
    QSize minimumSizeHint() const override
    {
        // With a 16-pixel font this gives 12-pixel squares; sizeHint below asks for 24.
        const int side = fontMetrics().height() * 3 / 4;
        return {side, side};
    }

    QSize sizeHint() const override
    {
        const int side = fontMetrics().height() * 3 / 2;
        return {side, side};
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        // The whole square is first filled with the frame colour, then the swatch colour is drawn
        // inset by frame pixels. A checked 24-pixel swatch gets a 3-pixel highlight frame; an
        // unchecked one gets a 1-pixel mid-tone frame.
        const int frame = isChecked() ? std::max(2, width() / 8) : 1;
        painter.fillRect(rect(), isChecked() ? palette().color(QPalette::Highlight)
                                             : palette().color(QPalette::Mid));
        painter.fillRect(rect().adjusted(frame, frame, -frame, -frame), m_color);
        // A dotted outline marks keyboard focus. It is drawn one pixel in so its right and bottom
        // edges stay inside the widget.
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    QColor m_color;
};

// The swatch's colour as the device shows it: "#RRGGBB".
QString ColorText(const QColor& color)
{
    return color.name().toUpper();
}

// Checks the one swatch (none when null) and clears the others.
void CheckOnly(QButtonGroup& swatches, const QAbstractButton* chosen)
{
    // An exclusive group will not let every button be unchecked, so exclusivity is turned off
    // while the states are set and turned back on after. Without this, passing null could not
    // clear the last chosen swatch.
    swatches.setExclusive(false);
    for (QAbstractButton* swatch : swatches.buttons()) {
        swatch->setChecked(swatch == chosen);
    }
    swatches.setExclusive(true);
}

} // namespace

DeviceColorDialog::DeviceColorDialog(const QColor& initial, QWidget* owner)
    : QDialog(owner), m_current(initial.isValid() ? initial : kBlankCustom),
      m_swatches(new QButtonGroup(this))
{
    auto* grids = new QWidget(this);
    auto* gridsLayout = new QVBoxLayout(grids);
    gridsLayout->setContentsMargins(0, 0, 0, 0);
    gridsLayout->addWidget(new QLabel(QStringLiteral("Basic colors:"), grids));
    // Stretch factors of 6 and 2 (48 and 16 swatches over 8 columns) share the height in
    // proportion to the rows each grid holds.
    gridsLayout->addWidget(makeSwatches(0, kBasicColors), kBasicColors / kColumns);
    gridsLayout->addWidget(new QLabel(QStringLiteral("Custom colors:"), grids));
    gridsLayout->addWidget(makeSwatches(kBasicColors, kCustomColors), kCustomColors / kColumns);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* side = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(makeComponentBoxes());
    sideLayout->addStretch();
    sideLayout->addWidget(m_buttons);

    // The box starts top-to-bottom. resizeEvent flips it, and the component arrangement with it,
    // once the dialog is wide enough.
    m_parts = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_parts->addWidget(grids, 1);
    m_parts->addWidget(side);

    // buttonClicked fires for user clicks, not for the setChecked calls made by CheckOnly, so
    // choosing a colour never loops back here.
    connect(m_swatches, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton* swatch) { chooseSwatch(swatch); });
    // Runs the full choose path once so the preview, the boxes and the checked swatch all agree
    // with the starting colour.
    choose(m_current);
}

QWidget* DeviceColorDialog::makeSwatches(int first, int count)
{
    auto* grid = new QWidget(this);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int i = 0; i < count; ++i) {
        // The basic grid is built with first 0 and the custom grid with first kBasicColors, so
        // Qt's standard colours fill only the basic grid.
        const QColor color =
            first < kBasicColors ? QColorDialog::standardColor(first + i) : kBlankCustom;
        auto* swatch = new ColorSwatch(color, grid);
        // The ID is the swatch's overall index, 0 to 63, which addCustomColor uses to find the
        // custom slots.
        m_swatches->addButton(swatch, first + i);
        // With eight columns, index 10 goes to row 1, column 2.
        layout->addWidget(swatch, i / kColumns, i % kColumns);
    }
    return grid;
}

QWidget* DeviceColorDialog::makeComponentBoxes()
{
    auto* boxes = new QWidget(this);
    m_componentGrid = new QGridLayout(boxes);
    m_componentGrid->setContentsMargins(0, 0, 0, 0);
    m_preview = new QLabel(boxes);
    m_preview->setObjectName(QStringLiteral("chosenColor"));
    m_preview->setAutoFillBackground(true);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::Box);
    const QString names[] = {QStringLiteral("Red:"), QStringLiteral("Green:"),
                             QStringLiteral("Blue:")};
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        auto* box = new QSpinBox(boxes);
        box->setRange(0, 255);
        auto* label = new QLabel(names[i], boxes);
        label->setBuddy(box);
        // Each box rebuilds the colour from all three current values, so editing one keeps the
        // other two.
        connect(box, &QSpinBox::valueChanged, this, [this] {
            choose(QColor(m_components[0]->value(), m_components[1]->value(),
                          m_components[2]->value()));
        });
        m_components.at(i) = box;
        m_componentNames.at(i) = label;
    }
    m_addCustom = new QPushButton(QStringLiteral("Add to Custom"), boxes);
    m_addCustom->setObjectName(QStringLiteral("addCustomColor"));
    connect(m_addCustom, &QPushButton::clicked, this, [this] { addCustomColor(); });
    // Starts in the narrow arrangement to match the initial top-to-bottom layout.
    arrangeComponentBoxes(false);
    return boxes;
}

void DeviceColorDialog::arrangeComponentBoxes(bool wide)
{
    QList<QWidget*> parts{m_preview, m_addCustom};
    parts.append(QList<QWidget*>(m_components.begin(), m_components.end()));
    parts.append(QList<QWidget*>(m_componentNames.begin(), m_componentNames.end()));
    // Each part is taken out of the grid first, so the placement below starts from an empty grid.
    for (QWidget* part : parts) {
        m_componentGrid->removeWidget(part);
    }
    // Beside the grid each box has a row of its own; under it, on a 240-pixel screen, there
    // is room for two to a row.
    const int perRow = wide ? 1 : 2;
    // Each item takes two columns (label and box), so the preview spans 4 columns when narrow and
    // 2 when wide.
    m_componentGrid->addWidget(m_preview, 0, 0, 1, 2 * perRow);
    for (int i = 0; i < static_cast<int>(m_components.size()); ++i) {
        // Narrow, with perRow 2: red goes to row 1 column 0, green to row 1 column 2, blue to row
        // 2 column 0. Wide: each goes to column 0, on rows 1 to 3.
        const int row = 1 + i / perRow;
        const int column = (i % perRow) * 2;
        const auto at = static_cast<std::size_t>(i);
        m_componentGrid->addWidget(m_componentNames.at(at), row, column);
        m_componentGrid->addWidget(m_components.at(at), row, column + 1);
    }
    const int last = static_cast<int>(m_components.size());
    // With three boxes, last is 3. Narrow puts the button at row 2, column 2, beside blue; wide
    // puts it at row 4, column 0. Either way it spans a label-and-box pair.
    m_componentGrid->addWidget(m_addCustom, 1 + last / perRow, (last % perRow) * 2, 1, 2);
}

void DeviceColorDialog::choose(const QColor& color)
{
    m_current = color;
    QPalette palette = m_preview->palette();
    palette.setColor(QPalette::Window, color);
    // The preview text is white on dark colours (lightness under 128) and black otherwise, so the
    // hex code stays readable.
    palette.setColor(QPalette::WindowText, color.lightness() < 128 ? Qt::white : Qt::black);
    m_preview->setPalette(palette);
    m_preview->setText(ColorText(color));
    // showComponents blocks the boxes' signals, so updating them does not call choose again.
    showComponents();
    // The swatch of the colour is the chosen one; none when no swatch holds it.
    const QList<QAbstractButton*> swatches = m_swatches->buttons();
    // The first matching swatch in the group's list is checked, even when several swatches hold
    // the same colour.
    const auto holder = std::find_if(swatches.begin(), swatches.end(), [&](QAbstractButton* b) {
        return static_cast<ColorSwatch*>(b)->color() == color;
    });
    CheckOnly(*m_swatches, holder != swatches.end() ? *holder : nullptr);
}

void DeviceColorDialog::chooseSwatch(QAbstractButton* swatch)
{
    choose(static_cast<ColorSwatch*>(swatch)->color());
    // A colour held twice (white in the custom row) stays on the swatch tapped.
    CheckOnly(*m_swatches, swatch);
}

void DeviceColorDialog::addCustomColor()
{
    // m_nextCustom cycles from 0 to 15, so the slots fill in ID order and the seventeenth addition
    // overwrites the first custom swatch.
    auto* slot = static_cast<ColorSwatch*>(m_swatches->button(kBasicColors + m_nextCustom));
    m_nextCustom = (m_nextCustom + 1) % kCustomColors;
    // The slot takes the current colour and becomes the checked swatch; m_current itself is
    // unchanged.
    slot->setColor(m_current);
    CheckOnly(*m_swatches, slot);
}

void DeviceColorDialog::showComponents()
{
    const int values[] = {m_current.red(), m_current.green(), m_current.blue()};
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        // Without blocking, each setValue would fire valueChanged and call choose with a
        // half-updated mix. For example, setting red would rebuild the colour from the new red and
        // the old green and blue.
        const QSignalBlocker quiet(m_components.at(i));
        m_components.at(i)->setValue(values[i]);
    }
}

void DeviceColorDialog::resizeEvent(QResizeEvent* event)
{
    // Side by side on a landscape or square screen, one above the other on a portrait one.
    const bool wide = event->size().width() * 4 > event->size().height() * 3;
    // Rearranges only when the orientation actually changes, not on every resize.
    if (wide != (m_parts->direction() == QBoxLayout::LeftToRight)) {
        m_parts->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        arrangeComponentBoxes(wide);
        // The buttons stack vertically beside the grid and sit in a row under it.
        m_buttons->setOrientation(wide ? Qt::Vertical : Qt::Horizontal);
    }
    QDialog::resizeEvent(event);
}

} // namespace platform
