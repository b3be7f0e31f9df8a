// Seams to the outside world that tests and the smoke check replace:
// the clipboard, and the file dialogs with the yes/no question.
#pragma once

#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

class QWidget;

// The clipboard is unavailable, or holds no text.
class ClipboardError : public std::runtime_error {
public:
    ClipboardError() : std::runtime_error("clipboard unavailable") {}
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void clear() = 0;                    // throws ClipboardError
    virtual void set_text(const QString &) = 0;  // throws ClipboardError
    virtual QString text() = 0;                  // throws ClipboardError when there is no text
};

// The system clipboard of the running application.
class SystemClipboard final : public Clipboard {
public:
    void clear() override;
    void set_text(const QString &) override;
    QString text() override;
};

// One text held in memory; empty means no text.
class MemoryClipboard final : public Clipboard {
public:
    void clear() override { content.clear(); }
    void set_text(const QString &text) override { content = text; }
    QString text() override
    {
        if (content.isEmpty())
            throw ClipboardError();
        return content;
    }
    QString content;
};

struct FileFilter {
    QString label;
    QString pattern;  // "*.json"
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The chosen path, or an empty text when the user cancelled. chosen_filter, when
    // given, receives the position in filters of the filter the user chose.
    virtual QString save_file(QWidget *parent, const QString &title, const QString &default_extension,
                              const QString &initial_name, const std::vector<FileFilter> &filters,
                              int *chosen_filter = nullptr) = 0;
    virtual QString open_file(QWidget *parent, const QString &title,
                              const std::vector<FileFilter> &filters) = 0;
    virtual bool ask_yes_no(QWidget *parent, const QString &title, const QString &text) = 0;
};

// Native file dialogs and a modal message box.
class SystemDialogs final : public Dialogs {
public:
    QString save_file(QWidget *parent, const QString &title, const QString &default_extension,
                      const QString &initial_name, const std::vector<FileFilter> &filters,
                      int *chosen_filter = nullptr) override;
    QString open_file(QWidget *parent, const QString &title, const std::vector<FileFilter> &filters) override;
    bool ask_yes_no(QWidget *parent, const QString &title, const QString &text) override;
};

// Scripted answers for tests: each call takes the next queued answer
// (an empty path, the first filter, or false, when the queue is empty) and records what it was asked.
class ScriptedDialogs final : public Dialogs {
public:
    QString save_file(QWidget *, const QString &title, const QString &default_extension,
                      const QString &initial_name, const std::vector<FileFilter> &filters,
                      int *chosen_filter = nullptr) override;
    QString open_file(QWidget *, const QString &title, const std::vector<FileFilter> &filters) override;
    bool ask_yes_no(QWidget *, const QString &title, const QString &text) override;

    struct Request {
        QString kind;  // "save", "open" or "ask"
        QString title, default_extension, initial_name, text;
        std::vector<FileFilter> filters;
    };
    std::vector<QString> paths;
    std::vector<int> chosen_filters;  // for save_file: 0 when the queue is empty
    std::vector<bool> answers;
    std::vector<Request> requests;
};
