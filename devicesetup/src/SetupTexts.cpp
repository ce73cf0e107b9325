/*
 * Produces the setup's texts: the version line, the agreement's raw bytes read from the Qt
 * resource file, and those bytes turned into a QString through the device's 8-bit code page.
 * LabelText then turns carriage returns into the line breaks a Qt label shows.
 */
#include "devicesetup/SetupTexts.h"

#include <QFile>
#include <array>

namespace devicesetup {
namespace {

constexpr int kConversionBufferChars = 60000;

// Windows-1252 where it differs from Latin-1; the five bytes it leaves undefined keep their
// own value, as the device's conversion does.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t FromWindows1252(unsigned char byte)
{
    // Only bytes 0x80 to 0x9F go through the table, indexed by byte minus 0x80. Every other byte
    // keeps its own code point, so 0xE9 stays U+00E9.
    if (byte >= 0x80 && byte <= 0x9F) {
        return kWindows1252High[byte - 0x80];
    }
    return byte;
}

} // namespace

QString VersionText()
{
    return QStringLiteral("Vessik 2006\r%1").arg(QString::fromUtf16(texts::BuildDate));
}

QByteArray AgreementResource()
{
    QFile file(QStringLiteral(":/devicesetup/license.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

QString AgreementTextFromBytes(const QByteArray& bytes)
{
    // The text is capped one short of the buffer size, so the terminating zero still fits. A
    // longer input keeps only its first 59999 bytes.
    const qsizetype length = std::min<qsizetype>(bytes.size(), kConversionBufferChars - 1);
    QString text(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i) {
        text[i] = QChar(FromWindows1252(static_cast<unsigned char>(bytes[i])));
    }
    return text;
}

QString LabelText(QString text)
{
    // "\r\n" is replaced first so that it becomes one break. Replacing single "\r" first would
    // make two breaks out of it.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace devicesetup
