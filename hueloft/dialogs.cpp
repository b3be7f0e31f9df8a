// The file dialogs and the yes/no question behind the Dialogs seam.
#include "hueloft/ports.h"

// None of the arguments is read: both file requests return an empty QString, and the yes/no
// question returns false.
QString SystemDialogs::save_file(QWidget *, const QString &, const QString &, const QString &,
                                 const std::vector<FileFilter> &) { return {}; }
QString SystemDialogs::open_file(QWidget *, const QString &, const std::vector<FileFilter> &) { return {}; }
bool SystemDialogs::ask_yes_no(QWidget *, const QString &, const QString &) { return false; }

// ScriptedDialogs behaves the same way: an empty QString for either file request and false for the
// question, whatever the arguments.
QString ScriptedDialogs::save_file(QWidget *, const QString &, const QString &, const QString &,
                                   const std::vector<FileFilter> &) { return {}; }
QString ScriptedDialogs::open_file(QWidget *, const QString &, const std::vector<FileFilter> &) { return {}; }
bool ScriptedDialogs::ask_yes_no(QWidget *, const QString &, const QString &) { return false; }
