/*
 * Paints the dialog header into an image at two pixel densities and in both fill styles. It reads
 * single pixels to check the band colour, the line beneath it and the background below. It also
 * checks that the height the painter returns matches DialogHeaderHeight.
 */
#include "walletui/DialogHeader.h"

#include "DeviceTestScreen.h"
#include "walletui/DpiScaling.h"

#include <QDialog>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Four distinct colours, one per palette role, so each sampled pixel tells which role painted it.
const QColor kButtonFace(200, 10, 10);
const QColor kWindow(10, 200, 10);
const QColor kWindowText(10, 10, 200);
const QColor kBackground(250, 250, 250);

// A dialog that paints its header and remembers the height it returned.
class HeaderDialog : public QDialog
{
public:
    explicit HeaderDialog(HeaderStyle style) : m_style(style)
    {
        QPalette colours = palette();
        colours.setColor(QPalette::Button, kButtonFace);
        colours.setColor(QPalette::Base, kWindow);
        colours.setColor(QPalette::WindowText, kWindowText);
        colours.setColor(QPalette::Window, kBackground);
        setPalette(colours);
        setWindowTitle(QStringLiteral("Select Template"));
        resize(240, 120);
    }

    // Stays -1 until a paint event runs, which grab() triggers.
    int paintedHeight = -1;

protected:
    void paintEvent(QPaintEvent*) override { paintedHeight = DrawDialogHeader(*this, m_style, 0); }

private:
    HeaderStyle m_style;
};

class DialogHeaderTest : public testing::TestWithParam<int>
{
};

TEST_P(DialogHeaderTest, PaintsABandAndALineAndReturnsTheirHeight)
{
    DeviceTestScreen screen(GetParam());
    for (const HeaderStyle style : {HeaderStyle::ButtonFace, HeaderStyle::Window}) {
        HeaderDialog dialog(style);
        const QImage image = dialog.grab().toImage();
        const int height = dialog.paintedHeight;
        ASSERT_EQ(height, DialogHeaderHeight(dialog));
        const int line = ScaleY(1);
        const int band = height - line;
        // The band is one and a half font heights: a font 16 pixels high gives 24.
        EXPECT_EQ(band, QFontMetrics(dialog.font()).height() * 3 / 2);

        const QColor fill = style == HeaderStyle::ButtonFace ? kButtonFace : kWindow;
        EXPECT_EQ(image.pixelColor(1, 1), fill);
        EXPECT_EQ(image.pixelColor(239, band - 1), fill);
        for (int row = band; row < height; ++row) {
            EXPECT_EQ(image.pixelColor(120, row), kWindowText) << row;
        }
        // The first row below the header is left to the dialog background.
        EXPECT_EQ(image.pixelColor(120, height), kBackground);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, DialogHeaderTest, testing::Values(96, 192));

} // namespace
