/*
 * Returns the given state path or an empty text, and appends suffixes directly.
 */
#include "hueloft/storage.h"

QString resolve_state_path(const std::optional<QString> &state_option)
{
    return state_option.value_or(QString());
}

QString sibling_path(const QString &path, const QString &new_suffix) { return path + new_suffix; }
