// The file dialogs, the folder they last used and the yes/no question behind the Dialogs seam.
#include "hueloft/platform/ports.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace {

const QString FOLDER_KEY = QStringLiteral("file_dialogs/folder");

// The user's settings of the program (on Windows in the registry, elsewhere in a file of
// the user's configuration folder).
QSettings user_settings() { return QSettings(QStringLiteral("Quorvane"), QStringLiteral("Hueloft")); }

// "Hueloft palette (*.json)", in the order given.
QStringList name_filters(const std::vector<FileFilter> &filters)
{
    QStringList list;
    for (const FileFilter &filter : filters)
        list << filter.label + QStringLiteral(" (") + filter.pattern + u')';
    return list;
}

QString run(QFileDialog &dialog, const std::vector<FileFilter> &filters, int *chosen_filter = nullptr)
{
    const QStringList names = name_filters(filters);
    dialog.setNameFilters(names);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (chosen_filter)
        *chosen_filter = std::max(0, int(names.indexOf(dialog.selectedNameFilter())));
    return dialog.selectedFiles().value(0);
}

}  // namespace

QString SystemDialogs::save_file(QWidget *parent, const QString &title, const QString &folder,
                                 const QString &default_extension, const QString &initial_name,
                                 const std::vector<FileFilter> &filters, int *chosen_filter)
{
    QFileDialog dialog(parent, title, folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QString suffix = default_extension;
    if (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(initial_name);
    if (chosen_filter) {
        // A name typed without a suffix gets the one of the filter chosen.
        const QStringList names = name_filters(filters);
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &filters, names](const QString &name) {
            const qsizetype at = names.indexOf(name);
            if (at >= 0 && filters[size_t(at)].pattern.startsWith(QStringLiteral("*.")))
                dialog.setDefaultSuffix(filters[size_t(at)].pattern.mid(2));
        });
    }
    return run(dialog, filters, chosen_filter);
}

QString SystemDialogs::open_file(QWidget *parent, const QString &title, const QString &folder,
                                 const std::vector<FileFilter> &filters)
{
    QFileDialog dialog(parent, title, folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog, filters);
}

bool SystemDialogs::ask_yes_no(QWidget *parent, const QString &title, const QString &text)
{
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString SystemDialogs::kept_folder() { return user_settings().value(FOLDER_KEY).toString(); }

void SystemDialogs::keep_folder(const QString &folder) { user_settings().setValue(FOLDER_KEY, folder); }
