// The user's own palette templates: the "*.template" files of a folder named "templates"
// beside the workspace's library folder, each offered after the built-in formats.
#pragma once

#include "colors/palette_templates.h"

#include <QString>

#include <vector>

namespace model {

// One template file: what it reads to, or why it cannot be used.
struct UserTemplate {
    QString file;                   // the file's name in the folder
    colors::PaletteTemplate format;  // label, suffix and body, when it reads
    QString error;                  // empty when it reads; otherwise the reason, one sentence
    bool usable() const { return error.isEmpty(); }
};

// The templates folder for a workspace file: "templates" in the workspace file's folder,
// beside its library folder.
QString templates_folder(const QString &state_path);

// The folder's "*.template" files in name order (without case, numbers in numeric order);
// each read whole (at most MAX_TEMPLATE_BYTES) and checked. A missing folder has none.
std::vector<UserTemplate> read_user_templates(const QString &folder);

}  // namespace model
