// File dialogs and the yes/no question as a test scripts them.
#pragma once

#include "hueloft/platform/ports.h"

#include <QString>

#include <vector>

// Scripted answers for tests: each call takes the next queued answer
// (an empty path, the first filter, or false, when the queue is empty) and records what it was asked.
// The kept folder is a plain field.
class ScriptedDialogs final : public Dialogs {
public:
    QString save_file(QWidget *, const QString &title, const QString &folder, const QString &default_extension,
                      const QString &initial_name, const std::vector<FileFilter> &filters,
                      int *chosen_filter = nullptr) override;
    QString open_file(QWidget *, const QString &title, const QString &folder,
                      const std::vector<FileFilter> &filters) override;
    bool ask_yes_no(QWidget *, const QString &title, const QString &text) override;
    QString kept_folder() override { return kept; }
    void keep_folder(const QString &folder) override { kept = folder; }

    struct Request {
        QString kind;  // "save", "open" or "ask"
        QString title, default_extension, initial_name, text;
        std::vector<FileFilter> filters;
        QString folder;  // where the dialog started
    };
    std::vector<QString> paths;
    std::vector<int> chosen_filters;  // for save_file: 0 when the queue is empty
    std::vector<bool> answers;
    std::vector<Request> requests;
    QString kept;
};
