#include "hueloft/palette_art.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QtEndian>

#include <array>
#include <cstring>

using colors::Palette;

namespace {

constexpr int TEXT_SIZE_PX = 18;
constexpr int SVG_TEXT_INSET = 16;  // the SVG places the text's baseline
constexpr int PNG_TEXT_INSET = 12;  // the PNG places the text's top
constexpr int TEXT_Y = 216;

QString number(int value) { return QString::number(value); }

// Fills an RGB888 image of 160 n x 240 with the swatches and draws their labels.
void paint_palette(QImage &image, const Palette &palette)
{
    const int n = int(palette.size());
    // One line of swatches as plain bytes, three per pixel, copied to every line.
    QByteArray line(qsizetype(image.width()) * 3, Qt::Uninitialized);
    for (int i = 0; i < n; ++i) {
        const char rgb[3] = {char(palette[i].r), char(palette[i].g), char(palette[i].b)};
        for (int x = i * ART_SWATCH_WIDTH; x < (i + 1) * ART_SWATCH_WIDTH; ++x)
            std::memcpy(line.data() + 3 * x, rgb, 3);
    }
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), line.constData(), line.size());

    QFont font(QStringLiteral("sans-serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(TEXT_SIZE_PX);
    QPainter painter(&image);
    painter.setFont(font);
    const int baseline = TEXT_Y + painter.fontMetrics().ascent();
    for (int i = 0; i < n; ++i) {
        painter.setPen(QColor(colors::ink(palette[i])));
        painter.drawText(i * ART_SWATCH_WIDTH + PNG_TEXT_INSET, baseline, colors::rgb_hex(palette[i]));
    }
}

// The CRC-32 of PNG chunks, over the bytes of data from `from` on.
quint32 crc32(const QByteArray &data, qsizetype from)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = from; i < data.size(); ++i)
        c = table[(c ^ quint8(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void append_u32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// One chunk: the length, the type, the data, and the CRC of type and data.
void append_chunk(QByteArray &out, const char *type, const QByteArray &data)
{
    append_u32(out, quint32(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    append_u32(out, crc32(out, start));
}

}  // namespace

QString palette_svg(const Palette &palette)
{
    const QString width = number(ART_SWATCH_WIDTH * int(palette.size()));
    const QString height = number(ART_HEIGHT);
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                                 "viewBox=\"0 0 %1 %2\">")
                      .arg(width, height);
    for (int i = 0; i < int(palette.size()); ++i) {
        const QString hex = colors::rgb_hex(palette[i]);
        const int x = i * ART_SWATCH_WIDTH;
        svg += QStringLiteral("<rect x=\"%1\" y=\"0\" width=\"%2\" height=\"%3\" fill=\"%4\"/>")
                   .arg(number(x), number(ART_SWATCH_WIDTH), height, hex);
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" fill=\"%3\" font-family=\"sans-serif\" "
                              "font-size=\"%4\">%5</text>")
                   .arg(number(x + SVG_TEXT_INSET), number(TEXT_Y), colors::ink(palette[i]),
                        number(TEXT_SIZE_PX), hex);
    }
    return svg + QStringLiteral("</svg>");
}

QImage palette_png(const Palette &palette)
{
    QImage image(ART_SWATCH_WIDTH * int(palette.size()), ART_HEIGHT, QImage::Format_RGB888);
    if (!image.isNull())
        paint_palette(image, palette);
    return image;
}

// A PNG file stores each line as a filter byte followed by the line's pixels. The
// picture is painted straight into that layout (an image that starts one byte in,
// with lines one byte longer than their pixels), so no second copy of 14 MB is made.
// Most lines repeat the line above, so every line but the first is stored as its
// difference from the line above (the filter "Up"): mostly zeros, which the fastest
// zlib level packs small and quickly.
QByteArray palette_png_file(const Palette &palette)
{
    const int width = ART_SWATCH_WIDTH * int(palette.size());
    const qsizetype stride = qsizetype(width) * 3, line = stride + 1;
    // One spare byte at the end: the image's last line has its extra byte too.
    QByteArray rows(line * ART_HEIGHT + 1, Qt::Uninitialized);
    auto *data = reinterpret_cast<uchar *>(rows.data());
    {
        QImage image(data + 1, width, ART_HEIGHT, line, QImage::Format_RGB888);
        paint_palette(image, palette);
    }
    rows.chop(1);

    // Bottom line first, so that the line above still holds its pixels.
    for (int y = ART_HEIGHT - 1; y > 0; --y) {
        uchar *pixels = data + y * line + 1;
        const uchar *above = pixels - line;
        pixels[-1] = 2;  // Up
        if (std::memcmp(pixels, above, stride) == 0) {
            std::memset(pixels, 0, stride);
            continue;
        }
        for (qsizetype i = 0; i < stride; ++i)
            pixels[i] = uchar(pixels[i] - above[i]);
    }
    data[0] = 0;  // None

    QByteArray header;
    append_u32(header, quint32(width));
    append_u32(header, quint32(ART_HEIGHT));
    header.append("\x08\x02\x00\x00\x00", 5);  // 8 bits per channel, RGB, deflate, filtered lines, no interlace

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    append_chunk(png, "IHDR", header);
    // qCompress gives a zlib stream behind four bytes that hold the uncompressed length.
    append_chunk(png, "IDAT", qCompress(rows, 1).mid(4));
    append_chunk(png, "IEND", {});
    return png;
}
