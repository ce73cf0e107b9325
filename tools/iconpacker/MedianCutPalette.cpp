/*
 * Chooses palette colours by median cut. The constructor counts distinct colours with alpha
 * dropped, sorts them by value and starts with one box spanning the whole list. It then splits the
 * box of widest channel spread at its pixel median until there are maxColours boxes or every box's
 * spread is zero. Each box gives one palette entry, the count-weighted average of its colours, and
 * each of its colours maps to that entry's index. Boxes are index ranges into one shared colour
 * vector, and cutPoint reorders only inside the box it cuts, so other boxes' ranges stay valid.
 */
#include "MedianCutPalette.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace {

struct ColourCount
{
    QRgb colour = 0;
    int count = 0;
};

using Channel = int (*)(QRgb);
// Index 0, 1 and 2 select red, green and blue; Box::widestChannel indexes this array.
constexpr std::array<Channel, 3> kChannels{qRed, qGreen, qBlue};

// A run of the colour list, with the channel along which its colours spread widest.
struct Box
{
    std::size_t begin = 0;
    std::size_t end = 0;
    int widestChannel = 0;
    // Highest minus lowest value on widestChannel. Colours in the list are distinct, so a spread
    // of 0 on the widest channel means the box holds one colour.
    int spread = 0;
};

Box measure(const std::vector<ColourCount>& colours, std::size_t begin, std::size_t end)
{
    // Starting at -1 makes the first channel win even at spread 0; a tie keeps the earlier
    // channel, so red beats green beats blue. The range must not be empty, since minmax_element
    // would then return end.
    Box box{begin, end, 0, -1};
    for (std::size_t channel = 0; channel < kChannels.size(); ++channel) {
        const auto [lowest, highest] = std::minmax_element(
            colours.begin() + begin, colours.begin() + end,
            [&](const ColourCount& a, const ColourCount& b) {
                return kChannels[channel](a.colour) < kChannels[channel](b.colour);
            });
        const int spread = kChannels[channel](highest->colour) - kChannels[channel](lowest->colour);
        if (spread > box.spread) {
            box.spread = spread;
            box.widestChannel = int(channel);
        }
    }
    return box;
}

// Sorts the box along its widest channel and cuts it where half its pixels lie on each side;
// both halves keep at least one colour.
std::size_t cutPoint(std::vector<ColourCount>& colours, const Box& box)
{
    const Channel channel = kChannels[box.widestChannel];
    std::sort(colours.begin() + box.begin, colours.begin() + box.end,
              [&](const ColourCount& a, const ColourCount& b) {
                  return channel(a.colour) < channel(b.colour);
              });
    const int total = std::accumulate(colours.begin() + box.begin, colours.begin() + box.end, 0,
                                      [](int sum, const ColourCount& c) { return sum + c.count; });
    int below = 0;
    std::size_t cut = box.begin;
    // Counts [5,1,1,1] (total 8, half 4) stop at once, and the max below moves the cut to begin+1;
    // counts [1,1,1,5] advance to begin+3, where the end-1 bound stops them, leaving [5] as the
    // upper half.
    while (cut < box.end - 1 && below + colours[cut].count <= total / 2) {
        below += colours[cut++].count;
    }
    return std::max(cut, box.begin + 1);
}

QRgb averageColour(const std::vector<ColourCount>& colours, const Box& box)
{
    // Sums use long long because 255 times a large pixel count can exceed int.
    long long red = 0, green = 0, blue = 0, count = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
        red += qRed(colours[i].colour) * static_cast<long long>(colours[i].count);
        green += qGreen(colours[i].colour) * static_cast<long long>(colours[i].count);
        blue += qBlue(colours[i].colour) * static_cast<long long>(colours[i].count);
        count += colours[i].count;
    }
    // Adding count/2 rounds to nearest: one pixel of red 0 and one of red 255 average to (255+1)/2
    // = 128. count is never zero, since each box holds at least one colour with a count of one or
    // more.
    return qRgb(int((red + count / 2) / count), int((green + count / 2) / count),
                int((blue + count / 2) / count));
}

} // namespace

MedianCutPalette::MedianCutPalette(const std::vector<QRgb>& pixels, int maxColours)
{
    std::unordered_map<QRgb, int> counts;
    for (QRgb pixel : pixels) {
        // Rebuilding with qRgb forces alpha to 255, so pixels differing only in alpha share one
        // entry.
        ++counts[qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel))];
    }
    // The palette then stays empty, and every indexOf call throws std::out_of_range from the map's
    // at().
    if (counts.empty() || maxColours < 1) {
        return;
    }

    std::vector<ColourCount> colours;
    colours.reserve(counts.size());
    for (const auto& [colour, count] : counts) {
        colours.push_back({colour, count});
    }
    // A fixed order makes the palette the same on every run.
    std::sort(colours.begin(), colours.end(),
              [](const ColourCount& a, const ColourCount& b) { return a.colour < b.colour; });

    std::vector<Box> boxes{measure(colours, 0, colours.size())};
    // With no more distinct colours than maxColours, splitting reaches spread 0 first, every box
    // holds one colour, and each colour keeps its exact value.
    while (int(boxes.size()) < maxColours) {
        const auto widest =
            std::max_element(boxes.begin(), boxes.end(),
                             [](const Box& a, const Box& b) { return a.spread < b.spread; });
        if (widest->spread == 0) {
            break;
        }
        // Copied because *widest is overwritten with the lower half before the upper half's end is
        // read.
        const Box box = *widest;
        const std::size_t cut = cutPoint(colours, box);
        *widest = measure(colours, box.begin, cut);
        boxes.push_back(measure(colours, cut, box.end));
    }

    for (const Box& box : boxes) {
        // A palette index is the box's position, so entries follow the order in which boxes were
        // created.
        const int index = int(m_colours.size());
        m_colours.push_back(averageColour(colours, box));
        for (std::size_t i = box.begin; i < box.end; ++i) {
            m_indexByColour.emplace(colours[i].colour, index);
        }
    }
}
