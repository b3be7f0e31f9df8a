// A constructed workbench on a hidden window, with its workspace in a fresh
// temporary folder, an in-memory clipboard, scripted dialogs and a writer whose files can fill up.
#pragma once

#include "hueloft/hueloft.h"
#include "failing_writer.h"

#include <QByteArray>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>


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
