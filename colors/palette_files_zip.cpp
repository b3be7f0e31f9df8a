// The palettes that are ZIP archives: Krita palettes (parse_kpl, kpl_bytes) and Procreate
// swatches (parse_swatches, swatches_bytes), read and written in memory through libzip.
//
// Whatever an archive claims, no member is unpacked beyond MAX_FILE_BYTES, and every member is
// checked against its CRC as it is read.
#include "colors/colors.h"
#include "colors/json.h"
#include "colors/palette_io.h"
#include "colors/unicode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <memory>
#include <tuple>

namespace colors {

using namespace palette_io;

namespace {

// ---- ZIP archives ------------------------------------------------------------------------

// 1 January 2000, 00:00, as MS-DOS stores it: every archive written carries this time.
constexpr zip_uint16_t DOS_DATE = (2000 - 1980) << 9 | 1 << 5 | 1;
constexpr zip_uint16_t DOS_TIME = 0;

struct ArchiveCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// The archive in the bytes, read only, or nothing when libzip does not take it as one. The
// bytes must outlive the archive.
Archive open_archive(const QByteArray &bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return nullptr;
    }
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive)
        zip_source_free(source);
    zip_error_fini(&error);
    return Archive(archive);
}

// ---- Krita palette -----------------------------------------------------------------------

const QString NOT_KPL_MESSAGE = QStringLiteral("This is not a Krita palette.");
const QString KPL_DAMAGED_MESSAGE = QStringLiteral("This Krita palette is damaged: its ZIP data cannot be read.");
const QString KPL_XML_MESSAGE = QStringLiteral("This Krita palette is damaged: its colorset.xml is not well-formed XML.");
const QString KPL_EMPTY_MESSAGE = QStringLiteral("This Krita palette has no colors.");
const QString KPL_MIMETYPE = QStringLiteral("krita/x-colorset");
constexpr int KPL_COLUMNS = 16;

// An sRGB profile by its name: Krita's own and the usual ones all say so; a linear one (gamma
// 1.0, "g10") holds other values.
bool is_srgb_profile(QStringView name)
{
    return name.isEmpty() || (name.contains(u"srgb", Qt::CaseInsensitive) && !name.contains(u"g10", Qt::CaseInsensitive) &&
                              !name.contains(u"linear", Qt::CaseInsensitive));
}

QString model_name(QStringView tag)
{
    if (tag == u"Gray")
        return QStringLiteral("gray");
    if (tag == u"CMYK" || tag == u"Lab" || tag == u"XYZ" || tag == u"YCbCr")
        return tag.toString();
    return unicode::quote(tag);
}

struct KplEntry {
    int group = 0;             // 0: the ungrouped colors, then each group in order
    std::optional<std::pair<int, int>> position;  // row, column
    Rgb color;
};

// The attributes of an element as libxml2 hands them to a SAX2 start: five pointers each
// (local name, prefix, namespace, value start, value end), the value not terminated.
struct Attributes {
    const xmlChar **items;
    int count;

    std::optional<QString> value(std::string_view key) const
    {
        for (int i = 0; i < count; ++i) {
            const xmlChar **a = items + 5 * i;
            if (key == reinterpret_cast<const char *>(a[0]))
                return QString::fromUtf8(reinterpret_cast<const char *>(a[3]), a[4] - a[3]);
        }
        return std::nullopt;
    }
};

// Reading colorset.xml as libxml2's SAX2 parser hands it over: several times faster than the
// toolkit's stream reader. Elements other than the color set, its groups and entries are
// passed over with everything inside them; in an entry, its position and its first color.
class ColorsetReader {
    static void quiet(void *, const char *, ...) {}

public:
    // The palette's name, entries and columns; throws ValueError.
    void read(const QByteArray &document)
    {
        static const bool initialised = (xmlInitParser(), true);  // once, before any thread reads
        (void)initialised;
        xmlSAXHandler handler{};
        xmlSAXVersion(&handler, 2);
        handler.startElementNs = [](void *context, const xmlChar *name, const xmlChar *, const xmlChar *, int,
                                    const xmlChar **, int count, int, const xmlChar **attributes) {
            auto *self = static_cast<ColorsetReader *>(static_cast<xmlParserCtxtPtr>(context)->_private);
            self->start(reinterpret_cast<const char *>(name), {attributes, count});
        };
        handler.endElementNs = [](void *context, const xmlChar *, const xmlChar *, const xmlChar *) {
            static_cast<ColorsetReader *>(static_cast<xmlParserCtxtPtr>(context)->_private)->end();
        };
        // No messages on the standard error: a file that is not well formed says so below.
        handler.warning = quiet;
        handler.error = quiet;
        handler.fatalError = quiet;
        handler.serror = nullptr;
        // Only the five entities of XML itself exist here: no entity of a DTD, internal or
        // external, is ever expanded or loaded, and nothing comes from the network.
        handler.getEntity = [](void *, const xmlChar *name) { return xmlGetPredefinedEntity(name); };
        handler.externalSubset = nullptr;
        handler.resolveEntity = nullptr;
        // The parser's document (made for its DTD, never filled with elements here) goes with it.
        const auto free_parser = [](xmlParserCtxtPtr parser) {
            if (parser->myDoc)
                xmlFreeDoc(parser->myDoc);
            xmlFreeParserCtxt(parser);
        };
        std::unique_ptr<xmlParserCtxt, decltype(free_parser)> parser(
            xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr), free_parser);
        if (!parser)
            throw std::bad_alloc();
        context = parser.get();
        parser->_private = this;
        // Entities replaced in attribute values ("&amp;" gives "&"); only the five above exist.
        xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_NOENT);
        if (document.size() > std::numeric_limits<int>::max())
            throw ValueError(KPL_XML_MESSAGE);
        xmlParseChunk(parser.get(), document.constData(), int(document.size()), 1);
        if (failure)
            throw ValueError(*failure);
        if (!parser->wellFormed || !root_seen)
            throw ValueError(KPL_XML_MESSAGE);
    }

    QString name;
    int columns = KPL_COLUMNS;
    std::vector<KplEntry> entries;

private:
    enum class Mode { Normal, Skip, Entry, EntryChild };

    void fail(const QString &sentence)
    {
        if (!failure)
            failure = sentence;
        xmlStopParser(context);
    }

    void start(std::string_view tag, const Attributes &attributes)
    {
        if (failure)
            return;
        if (!root_seen) {
            root_seen = true;
            if (QString::fromUtf8(tag.data(), qsizetype(tag.size())).compare(u"ColorSet", Qt::CaseInsensitive) != 0)
                return fail(NOT_KPL_MESSAGE);
            name = attributes.value("name").value_or(QString());
            bool ok = false;
            const int given = attributes.value("columns").value_or(QString()).toInt(&ok);
            columns = ok && given >= 1 ? given : KPL_COLUMNS;
            modes.push_back(Mode::Normal);
            return;
        }
        const Mode parent = modes.back();
        if (parent == Mode::Skip || parent == Mode::EntryChild) {
            modes.push_back(Mode::Skip);
        } else if (parent == Mode::Entry) {
            entry_child(tag, attributes);
            modes.push_back(Mode::EntryChild);
        } else if (tag == "Group") {
            group = ++groups;
            modes.push_back(Mode::Normal);
            groups_open.push_back(modes.size());
        } else if (tag == "ColorSetEntry") {
            entry = {group, std::nullopt, {}};
            swatch = attributes.value("name").value_or(QString());
            colored = false;
            modes.push_back(Mode::Entry);
        } else {
            modes.push_back(Mode::Skip);
        }
    }

    void end()
    {
        if (failure || modes.empty())
            return;
        if (!groups_open.empty() && groups_open.back() == modes.size()) {
            groups_open.pop_back();
            group = 0;
        }
        if (modes.back() == Mode::Entry) {
            if (!colored)
                return fail(QStringLiteral("The color %1 of this Krita palette has no valid RGB values.")
                                .arg(unicode::quote(swatch)));
            entries.push_back(entry);
        }
        modes.pop_back();
    }

    // A child of an entry: its position, or its color when it is the first other child.
    void entry_child(std::string_view tag, const Attributes &attributes)
    {
        if (tag == "Position") {
            const std::optional<double> row = decimal(attributes.value("row").value_or(QString()));
            const std::optional<double> column = decimal(attributes.value("column").value_or(QString()));
            // A position off the grid is dropped: the swatch goes after the placed ones.
            if (row && column && *row >= 0 && *row <= 1e6 && *column >= 0 && *column < columns &&
                *row == std::floor(*row) && *column == std::floor(*column))
                entry.position = {int(*row), int(*column)};
            return;
        }
        if (colored)
            return;
        const QString model = QString::fromUtf8(tag.data(), qsizetype(tag.size()));
        if (model != u"RGB" && model != u"sRGB") {
            return fail(QStringLiteral("This Krita palette holds %1 colors; Hueloft reads only RGB ones.")
                            .arg(model_name(model)));
        }
        const QString profile = attributes.value("space").value_or(QString());
        if (model == u"RGB" && !is_srgb_profile(profile)) {
            return fail(QStringLiteral("This Krita palette holds colors in the profile %1; Hueloft reads only sRGB ones.")
                            .arg(unicode::quote(profile)));
        }
        std::array<std::optional<double>, 3> channels;
        for (int i = 0; i < 3; ++i) {
            if (const std::optional<QString> text = attributes.value(std::string_view("rgb" + i, 1)))
                channels[size_t(i)] = decimal(*text);
        }
        if (!channels[0] || !channels[1] || !channels[2]) {
            return fail(QStringLiteral("The color %1 of this Krita palette has no valid RGB values.")
                            .arg(unicode::quote(swatch)));
        }
        entry.color = {channel(*channels[0]), channel(*channels[1]), channel(*channels[2])};
        colored = true;
    }

    xmlParserCtxtPtr context = nullptr;
    std::optional<QString> failure;
    bool root_seen = false;
    std::vector<Mode> modes;
    std::vector<size_t> groups_open;  // the depths of the open groups
    int groups = 0;
    int group = 0;
    KplEntry entry;
    QString swatch;
    bool colored = false;
};

NamedPalette read_colorset(const QByteArray &document)
{
    ColorsetReader reader;
    reader.read(document);
    std::vector<KplEntry> &entries = reader.entries;
    const QString &name = reader.name;

    // Each group in its grid order, row by row; swatches without a place after the placed ones.
    std::stable_sort(entries.begin(), entries.end(), [](const KplEntry &a, const KplEntry &b) {
        const auto key = [](const KplEntry &e) {
            return std::tuple(e.group, !e.position, e.position.value_or(std::pair(0, 0)));
        };
        return key(a) < key(b);
    });
    Gathered colors;
    for (const KplEntry &entry : entries)
        colors.add(entry.color);
    return colors.finish(name, KPL_EMPTY_MESSAGE);
}

// A text as an XML attribute value: the markup characters as references, tab and line breaks
// as character references so that they survive, and the characters XML does not allow as
// U+FFFD.
QString xml_attribute(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        case u'\t': out += QLatin1String("&#9;"); break;
        case u'\n': out += QLatin1String("&#10;"); break;
        case u'\r': out += QLatin1String("&#13;"); break;
        default:
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out += c;
                out += text[++i];
            } else if (c.unicode() < 0x20 || c.isSurrogate() || c.unicode() >= 0xFFFE) {
                out += QChar(QChar::ReplacementCharacter);
            } else {
                out += c;
            }
        }
    }
    return out;
}

// Krita's colorset.xml, with what Krita needs and no more: each swatch named by its hex, its
// RGB fractions in the default profile (sRGB), and its place left to Krita, which fills the
// grid row by row in document order.
QByteArray colorset_xml(const QString &name, const Palette &palette)
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ColorSet version=\"2.0\" name=\"") +
                  xml_attribute(name) + QStringLiteral("\" comment=\"\" columns=\"%1\" rows=\"%2\">\n")
                                            .arg(KPL_COLUMNS)
                                            .arg((qsizetype(palette.size()) + KPL_COLUMNS - 1) / KPL_COLUMNS);
    out.reserve(out.size() + qsizetype(palette.size()) * 90 + 12);
    for (const Rgb &c : palette) {
        const std::array<char, 6> hex = hex_digits(c);
        out += QLatin1String(" <ColorSetEntry name=\"#");
        out += QLatin1String(hex.data(), 6);
        out += QLatin1String("\"><RGB r=\"");
        out += fraction_text(c.r);
        out += QLatin1String("\" g=\"");
        out += fraction_text(c.g);
        out += QLatin1String("\" b=\"");
        out += fraction_text(c.b);
        out += QLatin1String("\"/></ColorSetEntry>\n");
    }
    out += QLatin1String("</ColorSet>\n");
    return out.toUtf8();
}

// ---- Procreate swatches ------------------------------------------------------------------

const QString NOT_SWATCHES_MESSAGE = QStringLiteral("This is not a Procreate swatches file.");
const QString SWATCHES_DAMAGED_MESSAGE = QStringLiteral("This Procreate swatches file is damaged: its ZIP data cannot be read.");
const QString SWATCHES_JSON_MESSAGE = QStringLiteral("This Procreate swatches file is damaged: it holds no palette in JSON.");
const QString SWATCHES_EMPTY_MESSAGE = QStringLiteral("This Procreate palette has no colors.");
const QString SWATCHES_MEMBER = QStringLiteral("Swatches.json");

// The member that holds the palette: Swatches.json in any case, else the first JSON member.
std::optional<QString> swatches_member(const QStringList &names)
{
    for (const QString &name : names) {
        if (name.compare(SWATCHES_MEMBER, Qt::CaseInsensitive) == 0)
            return name;
    }
    for (const QString &name : names) {
        if (name.endsWith(u".json", Qt::CaseInsensitive))
            return name;
    }
    return std::nullopt;
}

// A fraction 0..1 of a swatch; nothing when it is missing or not a finite number.
std::optional<double> fraction(const json::Json &swatch, QStringView key)
{
    const json::Json *value = swatch.member(key);
    if (!value || value->kind != json::Json::Kind::Number || !std::isfinite(value->number))
        return std::nullopt;
    return value->number;
}

}  // namespace

// ---- Shared with the rest of the color model ---------------------------------------------------

namespace palette_io {

QByteArray zip_bytes(const std::vector<ZipMember> &members)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (buffer)
            zip_source_free(buffer);
        throw std::bad_alloc();
    }
    zip_source_keep(buffer);
    bool written = true;
    for (const ZipMember &member : members) {
        zip_source_t *source = zip_source_buffer(archive, member.bytes.constData(), zip_uint64_t(member.bytes.size()), 0);
        const zip_int64_t index = source ? zip_file_add(archive, member.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            written = false;
            break;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), member.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 1);
        zip_file_set_dostime(archive, zip_uint64_t(index), DOS_TIME, DOS_DATE, 0);
    }
    // Only memory can run out here: the archive is written into a buffer.
    if (!written || zip_close(archive) < 0) {
        zip_discard(archive);
        zip_source_free(buffer);
        throw std::bad_alloc();
    }
    QByteArray out;
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        out.resize(qsizetype(std::max<zip_int64_t>(size, 0)));
        if (zip_source_read(buffer, out.data(), zip_uint64_t(out.size())) != size)
            out.clear();
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    if (out.isEmpty())
        throw std::bad_alloc();
    return out;
}

std::optional<QStringList> zip_member_names(const QByteArray &bytes)
{
    if (!bytes.startsWith("PK"))
        return std::nullopt;
    const Archive archive = open_archive(bytes);
    if (!archive)
        return std::nullopt;
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (const char *name = zip_get_name(archive.get(), zip_uint64_t(i), 0))
            names << QString::fromUtf8(name);
    }
    return names;
}

std::optional<QByteArray> zip_member(const QByteArray &bytes, const QString &name, const QString &damaged)
{
    const Archive archive = open_archive(bytes);
    if (!archive)
        throw ValueError(damaged);
    const zip_int64_t index = zip_name_locate(archive.get(), name.toUtf8().constData(), 0);
    if (index < 0)
        return std::nullopt;
    const std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive.get(), zip_uint64_t(index), 0));
    if (!file)
        throw ValueError(damaged);
    // Read in pieces, whatever size the archive declares, one byte past the limit at most.
    QByteArray out;
    for (;;) {
        const qsizetype at = out.size();
        const qsizetype piece = std::min<qsizetype>(64 * 1024, MAX_FILE_BYTES + 1 - at);
        out.resize(at + piece);
        const zip_int64_t got = zip_fread(file.get(), out.data() + at, zip_uint64_t(piece));
        if (got < 0)
            throw ValueError(damaged);
        out.resize(at + qsizetype(got));
        if (out.size() > MAX_FILE_BYTES)
            throw ValueError(UNPACKED_TOO_LARGE_MESSAGE);
        if (got == 0)
            return out;
    }
}

bool sniff_kpl(const QByteArray &bytes)
{
    const std::optional<QStringList> names = zip_member_names(bytes);
    return names && names->contains(QStringLiteral("colorset.xml"));
}

bool sniff_swatches(const QByteArray &bytes)
{
    const std::optional<QStringList> names = zip_member_names(bytes);
    return names && !names->contains(QStringLiteral("colorset.xml")) && swatches_member(*names);
}

}  // namespace palette_io

NamedPalette parse_kpl(const QByteArray &bytes)
{
    check_size(bytes);
    if (!zip_member_names(bytes))
        throw ValueError(NOT_KPL_MESSAGE);
    const std::optional<QByteArray> colorset = zip_member(bytes, QStringLiteral("colorset.xml"), KPL_DAMAGED_MESSAGE);
    if (!colorset)
        throw ValueError(NOT_KPL_MESSAGE);
    return read_colorset(*colorset);
}

QByteArray kpl_bytes(const QString &name, const Palette &palette)
{
    return zip_bytes({{QStringLiteral("mimetype"), KPL_MIMETYPE.toLatin1(), false},
                      {QStringLiteral("colorset.xml"), colorset_xml(name, palette)},
                      {QStringLiteral("profiles.xml"), QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Profiles/>\n")}});
}

NamedPalette parse_swatches(const QByteArray &bytes)
{
    check_size(bytes);
    const std::optional<QStringList> names = zip_member_names(bytes);
    const std::optional<QString> member = names ? swatches_member(*names) : std::nullopt;
    if (!member)
        throw ValueError(NOT_SWATCHES_MESSAGE);
    const std::optional<QByteArray> text = zip_member(bytes, *member, SWATCHES_DAMAGED_MESSAGE);
    if (!text)
        throw ValueError(NOT_SWATCHES_MESSAGE);

    // The program's own JSON reader: several times faster than the toolkit's on these files.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(*text);
    if (utf8.hasError())
        throw ValueError(SWATCHES_JSON_MESSAGE);
    const json::Json document = json::read(decoded, SWATCHES_JSON_MESSAGE);
    // An array of palettes, of which the first is read; newer files hold the one palette alone.
    const json::Json *palette = &document;
    if (document.kind == json::Json::Kind::List)
        palette = document.items.empty() ? nullptr : &document.items.front();
    const json::Json *swatches = palette && palette->is_object() ? palette->member(u"swatches") : nullptr;
    if (!swatches || swatches->kind != json::Json::Kind::List)
        throw ValueError(SWATCHES_JSON_MESSAGE);

    Gathered colors;
    for (size_t i = 0; i < swatches->items.size(); ++i) {
        const json::Json &swatch = swatches->items[i];
        if (swatch.kind == json::Json::Kind::Null)
            continue;  // an empty place of the grid
        const std::optional<double> hue = fraction(swatch, u"hue");
        const std::optional<double> saturation = fraction(swatch, u"saturation");
        const std::optional<double> brightness = fraction(swatch, u"brightness");
        if (!hue || !saturation || !brightness) {
            throw ValueError(QStringLiteral("Swatch %1 of this Procreate palette has no valid hue, saturation and brightness.")
                                 .arg(i + 1));
        }
        const json::Json *space = swatch.member(u"colorSpace");
        if (space && !(space->kind == json::Json::Kind::Number && space->number == 0))
            throw ValueError(QStringLiteral("Swatch %1 of this Procreate palette is not an sRGB color.").arg(i + 1));
        const std::optional<double> alpha = fraction(swatch, u"alpha");
        const Rgb color = to_rgb(hsv_to_rgb(floor_mod(*hue, 1.0), std::clamp(*saturation, 0.0, 1.0),
                                            std::clamp(*brightness, 0.0, 1.0)));
        colors.add(color, false, alpha && *alpha < 1.0);
    }
    const json::Json *name = palette->member(u"name");
    return colors.finish(name && name->kind == json::Json::Kind::Text ? name->text : QString(), SWATCHES_EMPTY_MESSAGE);
}

QByteArray swatches_bytes(const QString &name, const Palette &palette)
{
    if (palette.size() > PROCREATE_MAX_COLORS) {
        throw ValueError(QStringLiteral("A Procreate palette holds at most 30 colors; this one has %1.").arg(palette.size()));
    }
    QJsonArray swatches;
    for (const Rgb &c : palette) {
        hex_digits(c);  // validates the channels
        const Hsv hsv = rgb_to_hsv(c.r / 255.0, c.g / 255.0, c.b / 255.0);
        swatches.append(QJsonObject{{QStringLiteral("hue"), hsv.h},
                                    {QStringLiteral("saturation"), hsv.s},
                                    {QStringLiteral("brightness"), hsv.v},
                                    {QStringLiteral("alpha"), 1},
                                    {QStringLiteral("colorSpace"), 0}});
    }
    const QJsonArray document{QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("swatches"), swatches}}};
    return zip_bytes({{SWATCHES_MEMBER, QJsonDocument(document).toJson(QJsonDocument::Compact)}});
}

}  // namespace colors
