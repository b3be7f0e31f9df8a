#include "model/user_templates.h"

#include "model/storage.h"
#include "model/library_rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace model {

QString templates_folder(const QString &state_path)
{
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
        return natural_compare(a.file, b.file) < 0;
    });
    return templates;
}

}  // namespace model
