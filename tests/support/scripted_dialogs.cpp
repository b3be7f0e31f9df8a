/*
 * Answers the file dialogs and the yes/no question from queues a test fills, recording each
 * request before taking an answer. Each call pops the front of its own queue, or falls back to an
 * empty path, filter 0 or false.
 */
#include "scripted_dialogs.h"

namespace {

// The next queued answer, or the fallback when the queue is empty.
template <typename T>
T take_front(std::vector<T> &queue, T fallback)
{
    if (queue.empty())
        return fallback;
    // Copied out before the erase, since erasing the first element invalidates any reference to
    // it.
    T front = queue.front();
    queue.erase(queue.begin());
    return front;
}

}  // namespace

QString ScriptedDialogs::save_file(QWidget *, const QString &title, const QString &folder,
                                   const QString &default_extension, const QString &initial_name,
                                   const std::vector<FileFilter> &filters, int *chosen_filter)
{
    requests.push_back({QStringLiteral("save"), title, default_extension, initial_name, {}, filters, folder});
    // Taken even when chosen_filter is null, so queued filters stay paired with their save calls.
    const int filter = take_front(chosen_filters, 0);
    if (chosen_filter)
        *chosen_filter = filter;
    return take_front(paths, QString());
}

QString ScriptedDialogs::open_file(QWidget *, const QString &title, const QString &folder,
                                   const std::vector<FileFilter> &filters)
{
    requests.push_back({QStringLiteral("open"), title, {}, {}, {}, filters, folder});
    return take_front(paths, QString());
}

bool ScriptedDialogs::ask_yes_no(QWidget *, const QString &title, const QString &text)
{
    requests.push_back({QStringLiteral("ask"), title, {}, {}, text, {}, {}});
    return take_front(answers, false);
}
