// A constructed workbench on a hidden window, with its workspace in a fresh
// temporary folder, an in-memory clipboard and scripted dialogs.
#pragma once

#include "hueloft/hueloft.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

class WorkbenchTest : public ::testing::Test {
protected:
    void SetUp() override { make(); }

    // Builds (or rebuilds) the workbench; the workspace file is dir/workspace.json.
    void make()
    {
        hueloft.reset();
        root = std::make_unique<QWidget>();
        hueloft = std::make_unique<Hueloft>(root.get(), state_file());
        auto memory = std::make_unique<MemoryClipboard>();
        clip = memory.get();
        hueloft->clipboard = std::move(memory);
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        hueloft->dialogs = std::move(scripted);
    }

    QString state_file() const { return dir.filePath(QStringLiteral("workspace.json")); }

    QTemporaryDir dir;
    std::unique_ptr<QWidget> root;
    std::unique_ptr<Hueloft> hueloft;
    MemoryClipboard *clip = nullptr;
    ScriptedDialogs *dialogs = nullptr;
};
