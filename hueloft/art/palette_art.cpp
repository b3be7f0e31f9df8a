/*
 * Draws a palette as artwork, one 160 x 240 swatch per color side by side with its HEX text in the
 * ink color. palette_svg builds SVG markup as a string. palette_png paints the same layout into an
 * RGB888 image through paint_palette, and palette_png_file encodes that image as PNG bytes. Both
 * forms share the text's size and height, but SVG text is placed by its baseline and the raster's
 * by its top.
 */
#include "hueloft/art/palette_art.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImageWriter>
#include <QPainter>

#include <cstring>

using colors::Palette;

namespace {

constexpr int TEXT_SIZE_PX = 18;
constexpr int SVG_TEXT_INSET = 16;  // the SVG places the text's baseline
constexpr int PNG_TEXT_INSET = 12;  // the PNG places the text's top
// The shared height of 216 is the SVG's text baseline, and the PNG's text top once paint_palette
// adds the font's ascent.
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
        // Swatch i fills pixels 160 i to 160 i + 159, so i = 2 covers 320 to 479, and the n
        // swatches together cover the whole row.
        for (int x = i * ART_SWATCH_WIDTH; x < (i + 1) * ART_SWATCH_WIDTH; ++x)
            std::memcpy(line.data() + 3 * x, rgb, 3);
    }
    // The image is created without initial contents, so every scan line receives the full row of
    // swatch bytes.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), line.constData(), line.size());

    QFont font(QStringLiteral("sans-serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(TEXT_SIZE_PX);
    QPainter painter(&image);
    painter.setFont(font);
    // drawText takes a baseline, so adding the ascent puts the top of the text at 216, as the
    // header describes.
    const int baseline = TEXT_Y + painter.fontMetrics().ascent();
    for (int i = 0; i < n; ++i) {
        painter.setPen(QColor(colors::ink(palette[i])));
        painter.drawText(i * ART_SWATCH_WIDTH + PNG_TEXT_INSET, baseline, colors::rgb_hex(palette[i]));
    }
}

}  // namespace

QString palette_svg(const Palette &palette)
{
    // Three colors give a width of "480"; QString::arg replaces every %1 and %2 below, in both the
    // size and the viewBox.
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
    // An empty palette gives a 0 x 240 image, which is null, so painting is skipped and the null
    // image is returned.
    QImage image(ART_SWATCH_WIDTH * int(palette.size()), ART_HEIGHT, QImage::Format_RGB888);
    if (!image.isNull())
        paint_palette(image, palette);
    return image;
}

QByteArray palette_png_file(const Palette &palette)
{
    QByteArray png;
    // The QBuffer writes into png, so the encoded file is built in memory and returned as bytes.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(palette_png(palette));
    return png;
}
