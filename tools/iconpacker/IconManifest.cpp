/*
 * Turns the two text lists of an icon set into icon groups ordered by number. contentLines drops
 * blank and '#' lines and splits the rest into whitespace-separated fields, keeping each line's
 * 1-based number. parseSources maps each number to one context/name picture, and parseFormats maps
 * every number of a range list to that line's images. fromText then walks the sources in number
 * order, moving each group's images out of the formats map and erasing the entry, so any entry
 * left afterwards has no picture. Every fault throws PackError, and faults inside a list name that
 * list and line through fail.
 */
#include "IconManifest.h"

#include "PackError.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <map>

namespace {

// Icon numbers must lie from 1 up to this bound; parseNumber enforces it for both lists.
constexpr int kLargestNumber = 65535;
// Largest width or height accepted in a WxHxBPP field, so 512x512x32 is refused.
constexpr int kLargestSide = 256;

struct ContentLine
{
    // The line's position in the whole text, counting dropped blank and comment lines, so messages
    // point at the line the user sees.
    int lineNumber = 0;
    QStringList fields;
};

std::vector<ContentLine> contentLines(const QString& text)
{
    std::vector<ContentLine> lines;
    // trimmed() below also strips a trailing '\r', so text with CRLF endings splits the same way.
    const QStringList rawLines = text.split(u'\n');
    for (qsizetype i = 0; i < rawLines.size(); ++i) {
        const QString line = rawLines[i].trimmed();
        // Only a '#' at the start of the trimmed line marks a comment; a '#' later on stays inside
        // the fields.
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        // Runs of spaces or tabs count as one separator, and trimming first means no empty first
        // or last field: "1,101-102   16x16x8 32x29x32" gives three fields.
        lines.push_back({int(i + 1), line.split(QRegularExpression(QStringLiteral("\\s+")))});
    }
    return lines;
}

[[noreturn]] void fail(const char* list, int lineNumber, const QString& what)
{
    throw PackError(QStringLiteral("%1 list, line %2: %3")
                        .arg(QLatin1StringView(list))
                        .arg(lineNumber)
                        .arg(what));
}

int parseNumber(const QString& text, const char* list, int lineNumber)
{
    bool ok = false;
    // toInt fails on empty or non-numeric text, so "", "a" and "0" all end in the same "is not an
    // icon number" fault.
    const int number = text.toInt(&ok);
    if (!ok || number < 1 || number > kLargestNumber) {
        fail(list, lineNumber, QStringLiteral("\"%1\" is not an icon number").arg(text));
    }
    return number;
}

// context/name, kept inside the art folder.
bool isSourceName(const QString& text)
{
    // Exactly one '/', and neither part may start with '.', so "." and ".." can never be a part:
    // "../secret" and "folder" both fail.
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z0-9_+-][A-Za-z0-9._+-]*/[A-Za-z0-9_+-][A-Za-z0-9._+-]*$"));
    return pattern.match(text).hasMatch();
}

ImageFormat parseImageFormat(const QString& text, int lineNumber)
{
    // Anchored at both ends, so "16x16" and "16x16x8x1" fail here rather than in the range checks
    // below.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)x(\\d+)x(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        fail("formats", lineNumber, QStringLiteral("\"%1\" is not WxHxBPP").arg(text));
    }
    // A digit run too long for int makes toInt return 0, and the checks below then refuse the
    // zero.
    const ImageFormat format{match.captured(1).toInt(), match.captured(2).toInt(),
                             match.captured(3).toInt()};
    const bool sizeOk = format.width >= 1 && format.width <= kLargestSide && format.height >= 1 &&
                        format.height <= kLargestSide;
    // Only 8, 24 and 32 bits per pixel pass; 16x16x4 fails with "no such icon image".
    const bool depthOk =
        format.bitsPerPixel == 8 || format.bitsPerPixel == 24 || format.bitsPerPixel == 32;
    if (!sizeOk || !depthOk) {
        fail("formats", lineNumber, QStringLiteral("no such icon image: %1").arg(text));
    }
    return format;
}

// Expands comma-separated numbers and inclusive ranges, so "1,101-102" gives 1, 101, 102. A lone
// number splits into one end, which serves as both first and last.
std::vector<int> parseNumberRanges(const QString& text, int lineNumber)
{
    std::vector<int> numbers;
    for (const QString& range : text.split(u',')) {
        const QStringList ends = range.split(u'-');
        // "1-2-3" is refused here, while an empty piece such as "1,,2" or "1-" fails later in
        // parseNumber on the empty text.
        if (ends.size() > 2) {
            fail("formats", lineNumber, QStringLiteral("\"%1\" is not a range").arg(range));
        }
        const int first = parseNumber(ends.front(), "formats", lineNumber);
        const int last = parseNumber(ends.back(), "formats", lineNumber);
        if (last < first) {
            fail("formats", lineNumber, QStringLiteral("range %1 runs backwards").arg(range));
        }
        for (int number = first; number <= last; ++number) {
            numbers.push_back(number);
        }
    }
    return numbers;
}

// Each line must be exactly a number and a context/name picture; a number seen again is refused at
// its second line because emplace reports no insertion.
std::map<int, QString> parseSources(const QString& text)
{
    std::map<int, QString> sources;
    for (const ContentLine& line : contentLines(text)) {
        if (line.fields.size() != 2) {
            fail("sources", line.lineNumber, QStringLiteral("expected a number and a picture"));
        }
        const int number = parseNumber(line.fields[0], "sources", line.lineNumber);
        if (!isSourceName(line.fields[1])) {
            fail("sources", line.lineNumber,
                 QStringLiteral("\"%1\" is not a context/name picture").arg(line.fields[1]));
        }
        if (!sources.emplace(number, line.fields[1]).second) {
            fail("sources", line.lineNumber, QStringLiteral("icon %1 again").arg(number));
        }
    }
    return sources;
}

// The first field lists the group numbers and every later field is an image, kept in written
// order; each listed number gets its own copy of the image list.
std::map<int, std::vector<ImageFormat>> parseFormats(const QString& text)
{
    std::map<int, std::vector<ImageFormat>> formats;
    for (const ContentLine& line : contentLines(text)) {
        if (line.fields.size() < 2) {
            fail("formats", line.lineNumber, QStringLiteral("expected group numbers and images"));
        }
        std::vector<ImageFormat> images;
        for (qsizetype i = 1; i < line.fields.size(); ++i) {
            const ImageFormat image = parseImageFormat(line.fields[i], line.lineNumber);
            // ImageFormat's defaulted comparison needs all three fields equal, so 16x16x8 and
            // 16x16x32 may share a group.
            if (std::find(images.begin(), images.end(), image) != images.end()) {
                fail("formats", line.lineNumber,
                     QStringLiteral("image %1 twice").arg(line.fields[i]));
            }
            images.push_back(image);
        }
        // Images are checked before numbers, so a line with faults in both reports the image
        // fault.
        for (int number : parseNumberRanges(line.fields[0], line.lineNumber)) {
            if (!formats.emplace(number, images).second) {
                fail("formats", line.lineNumber, QStringLiteral("icon %1 again").arg(number));
            }
        }
    }
    return formats;
}

QString readText(const QString& path)
{
    QFile file(path);
    // Text mode turns CRLF into '\n' before the UTF-8 text reaches contentLines.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        throw PackError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

IconManifest IconManifest::fromText(const QString& sources, const QString& formats)
{
    // Sources are parsed first, so when both lists are faulty only the sources fault is reported.
    const std::map<int, QString> sourceByNumber = parseSources(sources);
    std::map<int, std::vector<ImageFormat>> formatsByNumber = parseFormats(formats);

    std::vector<IconGroup> groups;
    // std::map iterates in ascending key order, which keeps groups sorted by number.
    for (const auto& [number, source] : sourceByNumber) {
        const auto formatsOfGroup = formatsByNumber.find(number);
        if (formatsOfGroup == formatsByNumber.end()) {
            throw PackError(QStringLiteral("icon %1 has a picture but no images").arg(number));
        }
        groups.push_back({number, source, std::move(formatsOfGroup->second)});
        // After the loop, formatsByNumber keeps only numbers that have images but no source.
        formatsByNumber.erase(formatsOfGroup);
    }
    // Only the smallest leftover is named: sources {1} with formats "1-3" reports icon 2.
    if (!formatsByNumber.empty()) {
        throw PackError(QStringLiteral("icon %1 has images but no picture")
                            .arg(formatsByNumber.begin()->first));
    }
    return IconManifest(std::move(groups));
}

IconManifest IconManifest::fromFiles(const QString& sourcesPath, const QString& formatsPath)
{
    // Both files are read before either is parsed, so an unreadable formats file is reported ahead
    // of a fault in the sources text.
    return fromText(readText(sourcesPath), readText(formatsPath));
}
