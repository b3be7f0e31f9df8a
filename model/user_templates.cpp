/*
 * Lists a folder's "*.template" files, reads and checks each one, and returns them in the order
 * people read names. A file that fails to read or decode stays in the list with the failure's
 * sentence as its error, so it can still be shown. Only FileError and colors::ValueError are
 * turned into errors this way. templates_folder derives the folder from a workspace file's path,
 * and read_user_templates then takes that folder.
 */
#include "model/user_templates.h"

#include "model/storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace model {

namespace {

// Names as people read them: without case, and a run of digits by its value, so
// "tokens 9" comes before "tokens 10".
int name_order(QStringView a, QStringView b)
{
    // i and j move apart because digit runs of different lengths can stand for the same number, as
    // "007" and "7" do.
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Leading zeros do not count; then the longer run is the larger number.
            QStringView x = a.sliced(i, ei - i), y = b.sliced(j, ej - j);
            while (x.size() > 1 && x[0] == u'0')
                x = x.sliced(1);
            while (y.size() > 1 && y[0] == u'0')
                y = y.sliced(1);
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            // Runs of equal length compare digit by digit, which is numeric order. "007" against
            // "7" gives 0, and the scan goes on after both runs.
            if (const int order = x.compare(y); order != 0)
                return order;
            i = ei;
            j = ej;
            continue;
        }
        // Case folding makes "A" and "a" tie.
        const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // When one name is a prefix of the other, the shorter comes first: "a" against "ab" gives 0 -
    // 1 = -1.
    return (i < a.size()) - (j < b.size());
}

}  // namespace

QString templates_folder(const QString &state_path)
{
    // QFileInfo("/w/state.json").path() is "/w", so the result is "/w/templates".
    const QString folder = QFileInfo(state_path).path();
    return QDir(folder).filePath(QStringLiteral("templates"));
}

std::vector<UserTemplate> read_user_templates(const QString &folder)
{
    std::vector<UserTemplate> templates;
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.template")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &file : files) {
        UserTemplate entry{file, {}, {}};
        if (!decodes_exactly(QFile::encodeName(file)))
            continue;  // a name that is no text would name another file
        try {
            entry.format = colors::read_template(read_binary_file(QDir(folder).filePath(file)));
        } catch (const FileError &error) {
            entry.error = error.message();
        } catch (const colors::ValueError &error) {
            entry.error = error.message();
        }
        templates.push_back(std::move(entry));
    }
    std::stable_sort(templates.begin(), templates.end(), [](const UserTemplate &a, const UserTemplate &b) {
        return name_order(a.file, b.file) < 0;
    });
    return templates;
}

}  // namespace model
