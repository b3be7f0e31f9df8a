// A constructed workbench on a hidden window, with its workspace in a fresh
// temporary folder, an in-memory clipboard, scripted dialogs and a writer whose files can fill up.
#pragma once

#include "hueloft/hueloft.h"
#include "failing_writer.h"

#include <QByteArray>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>


// The window's button or label that shows exactly this text.
inline QPushButton *button(QWidget *root, const QString &text)
{
    for (QPushButton *b : root->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

inline QLabel *label(QWidget *root, const QString &text)
{
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->text() == text)
            return l;
    return nullptr;
}

// Changes the palette state behind the workbench's back, as a direct write of its fields
// would: no history step, no redraw and no save (a test redraws when it needs the shelf).
inline void change_palette_state(Hueloft &workbench, const std::function<void(model::PaletteState &)> &change)
{
    model::PaletteState state = workbench.document().snapshot();
    change(state);
    const QSignalBlocker quiet(&workbench.document());
    workbench.document().reset(std::move(state));
}

inline void set_colors(Hueloft &workbench, const Palette &colors)
{
    change_palette_state(workbench, [&](model::PaletteState &state) { state.colors = colors; });
}

inline void set_selected_index(Hueloft &workbench, std::optional<int> index)
{
    change_palette_state(workbench, [&](model::PaletteState &state) { state.selected_index = index; });
}

inline void clear_undo_stack(Hueloft &workbench)
{
    change_palette_state(workbench, [](model::PaletteState &state) { state.undo_stack.clear(); });
}

inline QByteArray read_bytes(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

inline void write_bytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class WorkbenchTest : public ::testing::Test {
protected:
    void SetUp() override { make(); }

    // Builds (or rebuilds) the workbench; the workspace file is dir/workspace.json.
    void make()
    {
        hueloft.reset();
        root = std::make_unique<QWidget>();
        hueloft = std::make_unique<Hueloft>(root.get(), state_file(), writer);
        auto memory = std::make_unique<MemoryClipboard>();
        clip = memory.get();
        hueloft->clipboard = std::move(memory);
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        hueloft->dialogs = std::move(scripted);
    }

    QString state_file() const { return dir.filePath(QStringLiteral("workspace.json")); }

    QTemporaryDir dir;
    // What the workbench writes through: the files themselves until a test fills the disk.
    std::shared_ptr<FailingWriter> writer = std::make_shared<FailingWriter>();
    std::unique_ptr<QWidget> root;
    std::unique_ptr<Hueloft> hueloft;
    MemoryClipboard *clip = nullptr;
    ScriptedDialogs *dialogs = nullptr;
};
