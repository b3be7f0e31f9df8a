// A constructed workbench on a hidden window, with its workspace in a fresh
// temporary folder, an in-memory clipboard, scripted dialogs and a writer whose files can fill up.
#pragma once

#include "hueloft/hueloft.h"
#include "hueloft/widgets/channel_spin_box.h"
#include "hueloft/widgets/color_field.h"
#include "hueloft/widgets/hue_strip.h"
#include "failing_writer.h"
#include "scripted_dialogs.h"

#include <QByteArray>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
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

// The workbench's widgets as a test finds them: by their object names (the field names they
// were made under), never through the workbench itself.
struct Widgets {
    QWidget *root;

    template <typename T = QWidget>
    T *named(const QString &object_name) const
    {
        return root->findChild<T *>(object_name);
    }

    QScrollArea *viewport() const { return named<QScrollArea>(QStringLiteral("viewport")); }
    QWidget *shell() const { return named(QStringLiteral("shell")); }
    RainbowCanvas *rainbow_rule() const { return named<RainbowCanvas>(QStringLiteral("rainbow_rule")); }
    ColorField *sv() const { return named<ColorField>(QStringLiteral("sv")); }
    HueStrip *hue_canvas() const { return named<HueStrip>(QStringLiteral("hue_canvas")); }
    QSlider *hue_slider() const { return named<QSlider>(QStringLiteral("hue_slider")); }
    QLabel *hue_label() const { return named<QLabel>(QStringLiteral("hue_label")); }
    QLabel *preview() const { return named<QLabel>(QStringLiteral("preview")); }
    // The value field of a form: "HEX", "RGB", "HSL" or "OKLCH".
    QLineEdit *value_field(const QString &form) const { return named<QLineEdit>(QStringLiteral("value_") + form); }
    // The channel inputs, 0 to 2: R, G, B.
    ChannelSpinBox *channel(int k) const
    {
        return named<ChannelSpinBox>(QStringLiteral("channel_") + QChar(u"RGB"[k]));
    }
    QLabel *contrast_label() const { return named<QLabel>(QStringLiteral("contrast_label")); }
    QLabel *contrast_info() const { return named<QLabel>(QStringLiteral("contrast_info")); }
    QComboBox *harmony_combo() const { return named<QComboBox>(QStringLiteral("harmony_combo")); }
    QWidget *harmony_strip() const { return named(QStringLiteral("harmony_strip")); }
    QLineEdit *name_field() const { return named<QLineEdit>(QStringLiteral("name_field")); }
    QPushButton *undo_button() const { return named<QPushButton>(QStringLiteral("undo_button")); }
    QPushButton *redo_button() const { return named<QPushButton>(QStringLiteral("redo_button")); }
    QScrollArea *palette_canvas() const { return named<QScrollArea>(QStringLiteral("palette_canvas")); }
    QWidget *palette_inner() const { return named(QStringLiteral("palette_inner")); }
    QComboBox *format_combo() const { return named<QComboBox>(QStringLiteral("format_combo")); }
    QLabel *status_label() const { return named<QLabel>(QStringLiteral("status")); }
    QLabel *toast() const { return named<QLabel>(QStringLiteral("toast")); }
    QPushButton *white_button() const { return named<QPushButton>(QStringLiteral("white_button")); }
    QPushButton *black_button() const { return named<QPushButton>(QStringLiteral("black_button")); }
    QPushButton *swatch_background_button() const
    {
        return named<QPushButton>(QStringLiteral("swatch_background_button"));
    }
    QComboBox *vision_combo() const { return named<QComboBox>(QStringLiteral("vision_combo")); }
    QWidget *insertion_line() const { return named(QStringLiteral("insertion_line")); }  // made by the first drag
    QWidget *drop_cue() const { return named(QStringLiteral("drop_cue")); }              // made by the first file dragged
};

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
    Widgets ui() const { return {root.get()}; }

    QTemporaryDir dir;
    // What the workbench writes through: the files themselves until a test fills the disk.
    std::shared_ptr<FailingWriter> writer = std::make_shared<FailingWriter>();
    std::unique_ptr<QWidget> root;
    std::unique_ptr<Hueloft> hueloft;
    MemoryClipboard *clip = nullptr;
    ScriptedDialogs *dialogs = nullptr;
};
