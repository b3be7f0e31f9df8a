#include "hueloft/widgets/fonts.h"

#include <QFontDatabase>
#include <QStringList>

#ifdef HUELOFT_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

// Stand-ins for "Segoe UI" where Windows fonts are missing, best first.
const QStringList FALLBACK_FAMILIES = {
    QStringLiteral("Segoe UI Variable Text"), QStringLiteral("Noto Sans"), QStringLiteral("Cantarell"),
    QStringLiteral("Ubuntu"), QStringLiteral("Helvetica Neue"), QStringLiteral("Arial"),
    QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")};

}  // namespace

namespace {

// The first of the families that is installed (the last one when none is). Asking the
// font database once is far cheaper than letting every font resolve a list of names,
// most of them missing, through the system's substitution rules.
QString installed_family(const QStringList &wanted)
{
    static const QStringList installed = QFontDatabase::families();
    for (const QString &family : wanted)
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    return wanted.back();
}

}  // namespace

std::shared_future<void> read_font_configuration()
{
#ifdef HUELOFT_HAVE_FONTCONFIG
    // Safe beside the application's own later use: fontconfig sets its configuration up once.
    return std::async(std::launch::async, [] { FcInit(); }).share();
#else
    std::promise<void> nothing_to_read;
    nothing_to_read.set_value();
    return nothing_to_read.get_future().share();
#endif
}

// The font database may be used from any thread.
FontListReader::FontListReader(std::shared_future<void> configuration)
    : reader([configuration] {
          configuration.wait();
          QFontDatabase::families();
      })
{
}

FontListReader::~FontListReader() { reader.join(); }

QFont ui_font(int points)
{
    static const QString family = installed_family(QStringList{QStringLiteral("Segoe UI")} + FALLBACK_FAMILIES);
    QFont font(family);
    font.setPointSize(points);
    return font;
}

QFont semibold_font(int points)
{
    static const QString family =
        installed_family(QStringList{QStringLiteral("Segoe UI Semibold")} + FALLBACK_FAMILIES);
    QFont font(family);
    font.setPointSize(points);
    // "Segoe UI Semibold" is a family of its own; the stand-ins need the weight.
    if (family != QStringLiteral("Segoe UI Semibold"))
        font.setWeight(QFont::DemiBold);
    return font;
}
