// The file dialogs and the yes/no question behind the Dialogs seam.
#include "hueloft/platform/ports.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace {

// "Hueloft palette (*.json)", in the order given.
QStringList name_filters(const std::vector<FileFilter> &filters)
{
    QStringList list;
    for (const FileFilter &filter : filters)
        list << filter.label + QStringLiteral(" (") + filter.pattern + u')';
    return list;
}

QString run(QFileDialog &dialog, const std::vector<FileFilter> &filters)
{
    dialog.setNameFilters(name_filters(filters));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

// The next queued answer, or the fallback when the queue is empty.
template <typename T>
T take_front(std::vector<T> &queue, T fallback)
{
    if (queue.empty())
        return fallback;
    T front = queue.front();
    queue.erase(queue.begin());
    return front;
}

}  // namespace

QString SystemDialogs::save_file(QWidget *parent, const QString &title, const QString &default_extension,
                                 const QString &initial_name, const std::vector<FileFilter> &filters)
{
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QString suffix = default_extension;
    if (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(initial_name);
    return run(dialog, filters);
}

QString SystemDialogs::open_file(QWidget *parent, const QString &title, const std::vector<FileFilter> &filters)
{
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog, filters);
}

bool SystemDialogs::ask_yes_no(QWidget *parent, const QString &title, const QString &text)
{
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString ScriptedDialogs::save_file(QWidget *, const QString &title, const QString &default_extension,
                                   const QString &initial_name, const std::vector<FileFilter> &filters)
{
    requests.push_back({QStringLiteral("save"), title, default_extension, initial_name, {}, filters});
    return take_front(paths, QString());
}

QString ScriptedDialogs::open_file(QWidget *, const QString &title, const std::vector<FileFilter> &filters)
{
    requests.push_back({QStringLiteral("open"), title, {}, {}, {}, filters});
    return take_front(paths, QString());
}

bool ScriptedDialogs::ask_yes_no(QWidget *, const QString &title, const QString &text)
{
    requests.push_back({QStringLiteral("ask"), title, {}, {}, text, {}});
    return take_front(answers, false);
}
