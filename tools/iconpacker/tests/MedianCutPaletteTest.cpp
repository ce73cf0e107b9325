/*
 * Checks that MedianCutPalette builds an opaque palette of at most the given number of colours
 * from a pixel list, and that indexOf maps each pixel to a close entry. distinctColours supplies
 * known sets of unlike colours and channelError measures the largest per-channel miss. The tests
 * cover exact palettes when the colours fit, a bounded error when 4096 colours must share 255
 * entries, a dominant flat colour kept exact, and the empty input.
 */
#include "MedianCutPalette.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <set>

namespace {

// The blue channel is i % 256, so every colour differs for counts up to 256; the other channels
// only spread them out.
std::vector<QRgb> distinctColours(int count)
{
    std::vector<QRgb> colours;
    for (int i = 0; i < count; ++i) {
        colours.push_back(qRgb((i * 37) % 256, (i * 11) % 256, i % 256));
    }
    return colours;
}

// The worst of the three channel differences; alpha is ignored.
int channelError(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

class ExactPalette : public testing::TestWithParam<int>
{
};

TEST_P(ExactPalette, KeepsEveryColourWhenThereIsRoom)
{
    std::vector<QRgb> pixels = distinctColours(GetParam());
    // Repeats and alpha do not count as colours of their own.
    pixels.push_back(pixels.front());
    // For a count of 1, pixels[1] is the copy pushed just above, so both extras share the single
    // colour.
    pixels.push_back(qRgba(qRed(pixels[1]), qGreen(pixels[1]), qBlue(pixels[1]), 200));

    const MedianCutPalette palette(pixels, 255);

    EXPECT_EQ(palette.colours().size(), std::size_t(GetParam()));
    for (QRgb pixel : pixels) {
        // Entries are compared with the opaque form of each pixel, so the alpha-200 extra must map
        // to the same RGB with full alpha.
        EXPECT_EQ(palette.colours()[palette.indexOf(pixel)],
                  qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)));
    }
}

// 255 equals the palette limit in the test, so the exact case is checked right at the boundary.
INSTANTIATE_TEST_SUITE_P(Counts, ExactPalette, testing::Values(1, 2, 200, 255));

TEST(MedianCutPalette, ReducesManyColoursToTheLimitWithSmallError)
{
    std::vector<QRgb> pixels;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Red and green step by 4 over 0..252 and are unique per (x, y), so there are 4096
            // distinct colours for 255 entries.
            pixels.push_back(qRgb(x * 4, y * 4, (x + y) * 2));
        }
    }

    const MedianCutPalette palette(pixels, 255);

    EXPECT_EQ(palette.colours().size(), 255u);
    long long totalError = 0;
    for (QRgb pixel : pixels) {
        const int error = channelError(palette.colours()[palette.indexOf(pixel)], pixel);
        EXPECT_LE(error, 24);
        totalError += error;
    }
    // Integer division: an average error of 8.9 still passes as 8.
    EXPECT_LE(totalError / static_cast<long long>(pixels.size()), 8);
}

TEST(MedianCutPalette, GivesFrequentColoursTheirOwnEntry)
{
    // A large flat area beside a wide spread of rare colours: the flat colour must stay exact.
    std::vector<QRgb> pixels(3000, qRgb(52, 101, 164));
    for (int i = 0; i < 1000; ++i) {
        // 1000 scattered colours, each rare next to the 3000 copies of the flat colour.
        pixels.push_back(qRgb(i % 256, (i / 4) % 256, 255 - i % 256));
    }

    const MedianCutPalette palette(pixels, 16);

    EXPECT_LE(palette.colours().size(), 16u);
    EXPECT_EQ(palette.colours()[palette.indexOf(qRgb(52, 101, 164))], qRgb(52, 101, 164));
}

TEST(MedianCutPalette, HasNoColoursForNoPixels)
{
    // An empty pixel list gives an empty palette, not a single default entry.
    EXPECT_TRUE(MedianCutPalette({}, 255).colours().empty());
}

} // namespace
