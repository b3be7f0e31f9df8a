// Seams to the outside world that tests and the smoke check replace: the clipboard, and
// the file dialogs (with the folder they last used) and the yes/no question. The tests'
// scripted dialogs are in tests/support.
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

// One text held in memory; empty means no text. With loses_writes set it behaves like a
// system clipboard that another program holds open: clearing and writing change
// nothing, and report nothing either.
class MemoryClipboard final : public Clipboard {
public:
    void clear() override
    {
        if (!loses_writes)
            content.clear();
    }
    void set_text(const QString &text) override
    {
        if (!loses_writes)
            content = text;
    }
    QString text() override
    {
        if (content.isEmpty())
            throw ClipboardError();
        return content;
    }
    QString content;
    bool loses_writes = false;
};

struct FileFilter {
    QString label;
    QString pattern;  // "*.json"
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The chosen path, or an empty text when the user cancelled. The dialog starts in
    // folder. chosen_filter, when given, receives the position in filters of the filter
    // the user chose.
    virtual QString save_file(QWidget *parent, const QString &title, const QString &folder,
                              const QString &default_extension, const QString &initial_name,
                              const std::vector<FileFilter> &filters, int *chosen_filter = nullptr) = 0;
    virtual QString open_file(QWidget *parent, const QString &title, const QString &folder,
                              const std::vector<FileFilter> &filters) = 0;
    virtual bool ask_yes_no(QWidget *parent, const QString &title, const QString &text) = 0;
    // The folder that the user's settings keep as the one the file dialogs last used
    // (empty when they keep none), and keeping another.
    virtual QString kept_folder() = 0;
    virtual void keep_folder(const QString &folder) = 0;
};

// Native file dialogs and a modal message box; the folder is kept in the user's settings.
class SystemDialogs final : public Dialogs {
public:
    QString save_file(QWidget *parent, const QString &title, const QString &folder, const QString &default_extension,
                      const QString &initial_name, const std::vector<FileFilter> &filters,
                      int *chosen_filter = nullptr) override;
    QString open_file(QWidget *parent, const QString &title, const QString &folder,
                      const std::vector<FileFilter> &filters) override;
    bool ask_yes_no(QWidget *parent, const QString &title, const QString &text) override;
    QString kept_folder() override;
    void keep_folder(const QString &folder) override;
};
