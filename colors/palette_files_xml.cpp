// parse_soc, soc_bytes: LibreOffice palettes, an XML color table of draw:color entries.
//
// The root is office:color-table in older files and ooo:color-table in newer ones; both are
// read, by their local names. Written with the newer root, each swatch named by its hex.
#include "colors/colors.h"
#include "colors/palette_io.h"
#include "colors/unicode.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace colors {

using namespace palette_io;

namespace {

// Reads and writes LibreOffice palettes through the toolkit's XML stream reader and writer.
// sniff_soc and parse_soc both go by local names only, so either root prefix matches. parse_soc
// requires the first element to be the color table. After that, each element named color at any
// depth adds the color in its color attribute, and other elements are ignored. soc_bytes declares
// all five namespaces on the root and writes one empty draw:color per swatch.
const QString NOT_SOC_MESSAGE = QStringLiteral("This is not a LibreOffice palette.");
const QString SOC_XML_MESSAGE = QStringLiteral("This LibreOffice palette is damaged: it is not well-formed XML.");
const QString SOC_EMPTY_MESSAGE = QStringLiteral("This LibreOffice palette has no colors.");

// Declared on the written root only; reading never compares namespace URIs.
const QString OFFICE_NS = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString DRAW_NS = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
const QString XLINK_NS = QStringLiteral("http://www.w3.org/1999/xlink");
const QString SVG_NS = QStringLiteral("http://www.w3.org/2000/svg");
const QString OOO_NS = QStringLiteral("http://openoffice.org/2004/office");

// The value of the attribute with this local name, in any namespace.
QStringView attribute(const QXmlStreamAttributes &attributes, QStringView name)
{
    for (const QXmlStreamAttribute &a : attributes) {
        // The first attribute with this local name wins, whatever its prefix. When none matches,
        // the empty view fails hex_color's length check.
        if (a.name() == name)
            return a.value();
    }
    return {};
}

// "#rrggbb" in either case.
std::optional<Rgb> hex_color(QStringView text)
{
    if (text.size() != 7 || text[0] != u'#')
        return std::nullopt;
    std::array<int, 6> digits{};
    for (int i = 0; i < 6; ++i) {
        digits[size_t(i)] = unicode::hex_value(text[i + 1].unicode());
        if (digits[size_t(i)] < 0)
            return std::nullopt;
    }
    // For example, "#1A2b3C" gives 1*16+10 = 26, 2*16+11 = 43 and 3*16+12 = 60.
    return Rgb{digits[0] * 16 + digits[1], digits[2] * 16 + digits[3], digits[4] * 16 + digits[5]};
}

}  // namespace

namespace palette_io {

// XML whose root element is a color table.
bool sniff_soc(const QByteArray &bytes)
{
    // A plain byte search rejects most files before any XML is parsed.
    if (!bytes.contains("color-table"))
        return false;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        // Only the first start element decides. If the XML breaks before any element, the loop
        // ends and the answer is false.
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return xml.name() == u"color-table";
    }
    return false;
}

}  // namespace palette_io

NamedPalette parse_soc(const QByteArray &bytes)
{
    check_size(bytes);
    QXmlStreamReader xml(bytes);
    bool in_table = false;
    Gathered colors;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Nesting is not tracked: a color element at any depth below the table counts.
        if (!in_table) {
            if (xml.name() != u"color-table")
                throw ValueError(NOT_SOC_MESSAGE);
            in_table = true;
        } else if (xml.name() == u"color") {
            const QXmlStreamAttributes attributes = xml.attributes();
            const std::optional<Rgb> color = hex_color(attribute(attributes, u"color"));
            if (!color) {
                throw ValueError(QStringLiteral("The color %1 of this LibreOffice palette is not a #RRGGBB value.")
                                     .arg(unicode::quote(attribute(attributes, u"name"))));
            }
            colors.add(*color);
        }
    }
    // This is checked before the XML error, so a file that breaks before its first element is
    // reported as no palette rather than as damaged.
    if (!in_table)
        throw ValueError(NOT_SOC_MESSAGE);
    // Colors gathered before the error are dropped.
    if (xml.hasError())
        throw ValueError(SOC_XML_MESSAGE);
    return colors.finish(QString(), SOC_EMPTY_MESSAGE);
}

QByteArray soc_bytes(const Palette &palette)
{
    QByteArray out;
    out.reserve(400 + qsizetype(palette.size()) * 64);
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeNamespace(OFFICE_NS, QStringLiteral("office"));
    xml.writeNamespace(DRAW_NS, QStringLiteral("draw"));
    xml.writeNamespace(XLINK_NS, QStringLiteral("xlink"));
    xml.writeNamespace(SVG_NS, QStringLiteral("svg"));
    xml.writeNamespace(OOO_NS, QStringLiteral("ooo"));
    xml.writeStartElement(OOO_NS, QStringLiteral("color-table"));
    for (const Rgb &c : palette) {
        xml.writeEmptyElement(DRAW_NS, QStringLiteral("color"));
        xml.writeAttribute(DRAW_NS, QStringLiteral("name"), rgb_hex(c));
        xml.writeAttribute(DRAW_NS, QStringLiteral("color"), lower_hex(c));
    }
    // Ending the document also closes the still open root element.
    xml.writeEndDocument();
    return out;
}

}  // namespace colors
