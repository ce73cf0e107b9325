#pragma once

#include <QRgb>
#include <unordered_map>
#include <vector>

// A palette of at most maxColours colours chosen by median cut for a set of opaque pixels.
// When the pixels hold no more distinct colours than that, each keeps its exact colour.
class MedianCutPalette
{
public:
    MedianCutPalette(const std::vector<QRgb>& pixels, int maxColours);

    const std::vector<QRgb>& colours() const { return m_colours; }

    // The palette index standing for a pixel given to the constructor (alpha ignored).
    int indexOf(QRgb pixel) const
    {
        return m_indexByColour.at(qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)));
    }

private:
    std::vector<QRgb> m_colours;
    std::unordered_map<QRgb, int> m_indexByColour;
};
