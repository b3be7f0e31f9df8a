// Where the workspace lives, and writing it safely.
#pragma once

#include <QString>

#include <optional>

// The --state path when it is non-empty; otherwise LOCALAPPDATA (or the home folder
// when that variable is unset) joined with Quorvane/Hueloft/workspace.json.
QString resolve_state_path(const std::optional<QString> &state_option);

// The sibling of a file with its last suffix replaced ("workspace.json" with
// ".tmp" gives "workspace.tmp"); a name without a suffix gets it appended.
QString sibling_path(const QString &path, const QString &new_suffix);
