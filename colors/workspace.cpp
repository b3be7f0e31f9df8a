// encode_workspace, decode_workspace.
#include "colors/colors.h"

namespace colors {
QString encode_workspace(const QString &, const Palette &, const Rgb &) { return {}; }
Workspace decode_workspace(QStringView) { throw ValueError(QStringLiteral("Choose a valid Hueloft JSON palette.")); }
}  // namespace colors
