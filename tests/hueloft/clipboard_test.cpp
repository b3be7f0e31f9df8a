// Copying and pasting single colors and whole palettes through the clipboard seam,
// their failure messages, and the routing of the seven keyboard shortcuts.
#include "tests/hueloft/workbench_fixture.h"

#include "hueloft/widgets/channel_spin_box.h"
#include "hueloft/widgets/color_field.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// Each expected status message is held once and compared whole. UNAVAILABLE is what copy_selected,
// copy_palette and copy_value report when a clipboard step throws or a write does not land. The
// paste operations never report it: when reading throws, they report NO_COLOR or NO_PALETTE, the
// same as for empty text.
const QString UNAVAILABLE = QStringLiteral("The clipboard is unavailable. Try Copy again.");
const QString NO_COLOR = QStringLiteral("The clipboard has no text color value.");
const QString NO_PALETTE = QStringLiteral("The clipboard has no text palette.");
// The limit is checked against the total after pasting. Pasting 64 onto 64 makes exactly 128 and
// is accepted; pasting 65 onto 65 would make 130 and is refused as a whole.
const QString LIMIT = QStringLiteral("Palette limit: 128 colors. Remove a swatch or start another palette.");

// A clipboard that fails at the given step: "clear", "set" or "text" ("all" for every one).
class FailingClipboard final : public Clipboard {
public:
    // The step name is kept as given and only compared in fail_at. Any name other than "clear",
    // "set", "text" or "all", including an empty one, makes a clipboard that never throws.
    explicit FailingClipboard(QString step) : step(std::move(step)) {}
    void clear() override { fail_at(QStringLiteral("clear")); }
    // fail_at runs before the assignment, so a failing "set" leaves content as it was.
    void set_text(const QString &text) override
    {
        fail_at(QStringLiteral("set"));
        content = text;
    }
    // When the step is "text" or "all", reading throws before returning, so callers see a
    // ClipboardError rather than the stored text.
    QString text() override
    {
        fail_at(QStringLiteral("text"));
        return content;
    }
    // Public so a test can set or read it directly. Tests that install this clipboard check status
    // and palette state rather than content.
    QString content;

private:
    // Throws ClipboardError when the current step matches, or when the step is "all", which makes
    // every one of the three calls throw.
    void fail_at(const QString &here) const
    {
        if (step == here || step == QLatin1String("all"))
            throw ClipboardError();
    }
    QString step;
};

// 64 colors spread over the cube, none of them gray.
Palette spread_colors(int n)
{
    // Builds n colors; the count comes from the caller, with 64 and 65 used here. Each channel is
    // reduced modulo 256, so it stays between 0 and 255. For example, i = 1 gives (60, 297 % 256 =
    // 41, 30).
    Palette palette;
    for (int i = 0; i < n; ++i)
        palette.push_back(Rgb{(i * 53 + 7) % 256, (i * 97 + 200) % 256, (i * 29 + 1) % 256});
    return palette;
}

}  // namespace

// Runs on the WorkbenchTest fixture, which supplies hueloft, the memory clipboard clip, make() and
// ui(). The fixture's starting state has five colors and the current color (139, 232, 216).
class ClipboardTest : public WorkbenchTest {
protected:
    // After this call, clip no longer refers to the clipboard hueloft uses, so it is set to null.
    // Tests that call it afterwards look only at status and palette state.
    void use_failing_clipboard(const QString &step)
    {
        hueloft->clipboard = std::make_unique<FailingClipboard>(step);
        clip = nullptr;
    }

    // set_colors only changes the data, so render_palette follows to redraw the swatches before
    // copying or a key press acts on them.
    void set_palette(const Palette &palette)
    {
        set_colors(*hueloft, palette);
        hueloft->render_palette();
    }
};

// Each form writes its own text, replacing "old", and echoes it in the status. The hue in the HSL
// row comes from blue being the largest channel: 60 × (4 + (0 − 128) / 255) = 209.88. Lightness is
// (255 + 0) / 2 / 255 = 50%.
TEST_F(ClipboardTest, copyValue_eachForm)
{
    struct Row {
        QString form, text;
    };
    const Row rows[] = {
        {QStringLiteral("HEX"), QStringLiteral("#0080FF")},
        {QStringLiteral("RGB"), QStringLiteral("rgb(0, 128, 255)")},
        {QStringLiteral("HSL"), QStringLiteral("hsl(209.88, 100.00%, 50.00%)")},
    };
    hueloft->set_rgb(Rgb{0, 128, 255}, false);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.form.toStdString());
        clip->content = QStringLiteral("old");
        hueloft->copy_value(row.form);
        EXPECT_EQ(clip->content, row.text);
        EXPECT_EQ(hueloft->status(), QStringLiteral("Copied ") + row.text);
        // Copying changes no document state, so no save may be scheduled.
        EXPECT_FALSE(hueloft->pending_save().isActive());
    }
    // Even after the HSL copy, copy_selected still writes HEX. copy_value's form does not carry
    // over to it.
    hueloft->copy_selected();
    EXPECT_EQ(clip->content, QStringLiteral("#0080FF"));
}

TEST_F(ClipboardTest, pasteColor_eachFormBecomesCurrentColor)
{
    struct Row {
        QString text;
        Rgb color;
        QString hex;
    };
    // The rows show that surrounding spaces are trimmed and that #abc doubles each digit: a
    // becomes aa, which is 170. Three bare space-separated numbers are read as RGB. The two HSL
    // rows show that hue 210 lands on green 127, while the rounded 209.88 gives back 128.
    const Row rows[] = {
        {QStringLiteral("  #abc  "), {170, 187, 204}, QStringLiteral("#AABBCC")},
        {QStringLiteral("rgb(0, 128, 255)"), {0, 128, 255}, QStringLiteral("#0080FF")},
        {QStringLiteral("hsl(209.88, 100.00%, 50.00%)"), {0, 128, 255}, QStringLiteral("#0080FF")},
        {QStringLiteral("hsl(210, 100%, 50%)"), {0, 127, 255}, QStringLiteral("#007FFF")},
        {QStringLiteral("12 34 56"), {12, 34, 56}, QStringLiteral("#0C2238")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        // make() rebuilds the workbench for every row, so each paste starts from the same five
        // colors and an empty history.
        make();
        clip->content = row.text;
        hueloft->paste_color();
        EXPECT_EQ(hueloft->rgb(), row.color);
        EXPECT_EQ(hueloft->status(), QStringLiteral("Pasted ") + row.hex);
        EXPECT_EQ(ui().value_field(QStringLiteral("HEX"))->text(), row.hex);
        // Pasting a color changes only the current color. It schedules a save but adds no swatch
        // and records no undo entry.
        EXPECT_TRUE(hueloft->pending_save().isActive());
        EXPECT_EQ(hueloft->colors().size(), 5u);
        EXPECT_TRUE(hueloft->undo_stack().empty());
    }
}

TEST_F(ClipboardTest, pasteColor_refusedTextChangesNothing)
{
    struct Row {
        QString text, message;
    };
    // Three kinds of refusal: a channel out of range gets the RGB rule, unrecognizable text gets
    // the catch-all message, and empty text counts as no color at all.
    const Row rows[] = {
        {QStringLiteral("rgb(0, 128, 256)"), QStringLiteral("RGB channels must be whole numbers from 0 to 255.")},
        {QStringLiteral("hello"), colors::CATCH_ALL_MESSAGE},
        {QString(), NO_COLOR},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        make();
        clip->content = row.text;
        hueloft->paste_color();
        EXPECT_EQ(hueloft->status(), row.message);
        // (139, 232, 216) is the fixture's starting color, #8BE8D8. Finding it unchanged shows the
        // refusal left the current color alone.
        EXPECT_EQ(hueloft->rgb(), (Rgb{139, 232, 216}));
        EXPECT_FALSE(hueloft->pending_save().isActive());
    }
}

TEST_F(ClipboardTest, copyPaletteThenPaste_doublesItInEveryForm)
{
    // Every export form, CSS included, must read back in, because paste_palette parses whatever
    // copy_palette wrote.
    for (const QString &form : {QStringLiteral("HEX"), QStringLiteral("RGB"), QStringLiteral("HSL"), QStringLiteral("CSS")}) {
        SCOPED_TRACE(form.toStdString());
        make();
        const Palette start = spread_colors(64);
        set_palette(start);
        // copy_palette takes its form from this drop-down, so the test sets the widget rather than
        // calling a method.
        ui().format_combo()->setCurrentText(form);  // the drop-down the user picks from

        hueloft->copy_palette();
        EXPECT_EQ(hueloft->status(), QStringLiteral("Copied 64 colors as %1.").arg(form));
        EXPECT_EQ(clip->content, colors::palette_text(start, form));

        hueloft->paste_palette();
        EXPECT_EQ(hueloft->status(), QStringLiteral("Added 64 color(s). Palette has 128 swatches."));
        Palette doubled = start;
        doubled.insert(doubled.end(), start.begin(), start.end());
        EXPECT_EQ(hueloft->colors(), doubled);
        // The selection moves to the last pasted swatch: 128 swatches, so index 127. The whole
        // paste is one undo entry.
        EXPECT_EQ(hueloft->selected_index(), 127);
        EXPECT_EQ(hueloft->undo_stack().size(), 1u);
        EXPECT_TRUE(hueloft->pending_save().isActive());
    }
}

TEST_F(ClipboardTest, pastePalette_of65OntoItself_refusedWhole)
{
    const Palette start = spread_colors(65);
    set_palette(start);
    hueloft->copy_palette();
    hueloft->paste_palette();
    EXPECT_EQ(hueloft->status(), LIMIT);
    EXPECT_EQ(hueloft->colors(), start);
    EXPECT_TRUE(hueloft->undo_stack().empty());
    EXPECT_FALSE(hueloft->pending_save().isActive());
}

// The count is not singular-aware, so one swatch still reads "1 colors".
TEST_F(ClipboardTest, copyPalette_singleSwatchStillSaysColors)
{
    set_palette({Rgb{1, 2, 3}});
    ui().format_combo()->setCurrentText(QStringLiteral("RGB"));
    hueloft->copy_palette();
    EXPECT_EQ(hueloft->status(), QStringLiteral("Copied 1 colors as RGB."));
    EXPECT_EQ(clip->content, QStringLiteral("rgb(1, 2, 3)"));
}

// The first line is valid, yet nothing is added: the paste is all or nothing. Only the first
// failing line, the 300, is reported; "not a color" is never reached.
TEST_F(ClipboardTest, pastePalette_badEntryAddsNothingAndNamesTheFirstFailure)
{
    clip->content = QStringLiteral("#112233\nrgb(1, 2, 300)\nnot a color");
    hueloft->paste_palette();
    EXPECT_EQ(hueloft->status(), QStringLiteral("RGB channels must be whole numbers from 0 to 255."));
    EXPECT_EQ(hueloft->colors().size(), 5u);
    EXPECT_TRUE(hueloft->undo_stack().empty());

    clip->content.clear();
    hueloft->paste_palette();
    EXPECT_EQ(hueloft->status(), NO_PALETTE);
}

// Each row pairs the failing step with an operation. A throw at "clear" alone is enough for
// copy_selected to report failure, and a throw at "set" alone is enough for copy_palette.
TEST_F(ClipboardTest, failingClipboard_reportsAndChangesNothing)
{
    struct Row {
        const char *step;
        // A pointer to a member function, so one loop can drive any of the four no-argument
        // operations.
        void (Hueloft::*operation)();
        QString message;
    };
    const Row rows[] = {
        {"all", &Hueloft::copy_selected, UNAVAILABLE}, {"clear", &Hueloft::copy_selected, UNAVAILABLE},
        {"set", &Hueloft::copy_palette, UNAVAILABLE},  {"all", &Hueloft::copy_palette, UNAVAILABLE},
        {"all", &Hueloft::paste_color, NO_COLOR},      {"text", &Hueloft::paste_palette, NO_PALETTE},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.step);
        make();
        use_failing_clipboard(QString::fromLatin1(row.step));
        (hueloft.get()->*row.operation)();
        EXPECT_EQ(hueloft->status(), row.message);
        EXPECT_EQ(hueloft->rgb(), (Rgb{139, 232, 216}));
        EXPECT_EQ(hueloft->colors().size(), 5u);
        EXPECT_TRUE(hueloft->undo_stack().empty());
        EXPECT_FALSE(hueloft->pending_save().isActive());
    }
    // copy_value takes a form argument, so it cannot join the table and is checked on its own.
    make();
    use_failing_clipboard(QStringLiteral("all"));
    hueloft->copy_value(QStringLiteral("HSL"));
    EXPECT_EQ(hueloft->status(), UNAVAILABLE);
}

// Writing to a clipboard that another program holds open reports nothing: the copy reads
// the clipboard back, and reports success only when it holds the text just written.
TEST_F(ClipboardTest, copyThatDidNotReachTheClipboard_isReported)
{
    // clip->loses_writes makes the memory clipboard drop writes without an error. A copy can only
    // notice this by reading the text back.
    struct Row {
        const char *what;
        void (Hueloft::*operation)();
        QString before;
    };
    // The rows over empty text show that success is judged by matching the written text. A
    // non-empty clipboard is not enough.
    const Row rows[] = {
        {"a color over other text", &Hueloft::copy_selected, QStringLiteral("someone else's text")},
        {"a color over nothing", &Hueloft::copy_selected, QString()},
        {"a palette over other text", &Hueloft::copy_palette, QStringLiteral("#123456")},
        {"a palette over nothing", &Hueloft::copy_palette, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        make();
        clip->content = row.before;
        clip->loses_writes = true;
        (hueloft.get()->*row.operation)();
        EXPECT_EQ(hueloft->status(), UNAVAILABLE);
        EXPECT_EQ(clip->content, row.before);

        // With writes landing again, the same operation must succeed and replace the earlier text.
        clip->loses_writes = false;  // the other program let go
        (hueloft.get()->*row.operation)();
        EXPECT_TRUE(hueloft->status().startsWith(QStringLiteral("Copied "))) << hueloft->status().toStdString();
        EXPECT_NE(clip->content, row.before);
    }
}

// Through the real application clipboard, empty text counts as no text. Reading throws
// ClipboardError both after clear() and after writing an empty string.
TEST_F(ClipboardTest, systemClipboard_roundTripsTextAndRefusesNone)
{
    SystemClipboard system;
    system.clear();
    EXPECT_THROW(system.text(), ClipboardError);
    system.set_text(QStringLiteral("#123456"));
    EXPECT_EQ(system.text(), QStringLiteral("#123456"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("#123456"));
    system.set_text(QString());
    EXPECT_THROW(system.text(), ClipboardError);
}

// ---- the seven chords, sent as real key presses to the focused widget ----

class ShortcutTest : public ClipboardTest {
protected:
    // Every ShortcutTest starts prepared. The routing test calls make() and prepare() again per
    // case because make() rebuilds the window.
    void SetUp() override
    {
        ClipboardTest::SetUp();
        prepare();
    }

    // Three recorded changes, one undone: undo and redo each have something to do.
    void prepare()
    {
        // Key clicks only reach a widget in an active window, so the test waits for activation and
        // fails rather than sending keys nowhere.
        root->show();
        QApplication::setActiveWindow(root.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
        // 5 starting colors + 3 adds = 8; one undo leaves 7 colors, 2 undo entries and 1 redo
        // entry. The chord checks rely on these counts.
        hueloft->add_color();
        hueloft->add_color();
        hueloft->add_color();
        hueloft->undo();
        ASSERT_EQ(hueloft->undo_stack().size(), 2u);
        ASSERT_EQ(hueloft->redo_stack().size(), 1u);
        // Three marker values. An unchanged "ready" and #010203 show a chord did nothing. The
        // system clipboard holds different text, #A0B0C0, so a text field's own paste can be told
        // apart from the application's paste, which reads clip and gives (1, 2, 3).
        hueloft->set_status(QStringLiteral("ready"));
        clip->content = QStringLiteral("#010203");
        QGuiApplication::clipboard()->setText(QStringLiteral("#A0B0C0"));
    }

    // Any name not matched here falls through to the search for the "Add harmony" button, and
    // yields nullptr if no such button exists.
    QWidget *target(const QString &which) const
    {
        if (which == QLatin1String("HEX field"))
            return ui().value_field(QStringLiteral("HEX"));
        if (which == QLatin1String("channel spin box"))
            return ui().channel(1);
        if (which == QLatin1String("name field"))
            return ui().name_field();
        if (which == QLatin1String("drop-down"))
            return ui().harmony_combo();
        if (which == QLatin1String("color field"))
            return ui().sv();
        for (QPushButton *button : root->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Add harmony"))
                return button;
        }
        return nullptr;
    }

    // Focuses the widget and presses the chord on whatever then holds the focus.
    void press_on(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // Focus may land on a child or a parent of the requested widget. The assertion accepts
        // either, and the key goes to the widget that really holds focus, as a user's press would.
        widget->setFocus(Qt::TabFocusReason);
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused == widget || widget->isAncestorOf(focused) || focused->isAncestorOf(widget));
        QTest::keyClick(focused, key, modifiers);
    }
};

TEST_F(ShortcutTest, routingTable_textInputsKeepCopyPasteUndoRedo)
{
    struct Chord {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // True for chords that text inputs keep for their own editing. On those widgets the
        // application must not act.
        bool left_to_text_input;
        // Whether the chord's action ran, exactly once, judged from the state after it.
        std::function<bool(Hueloft &, MemoryClipboard &, ScriptedDialogs &)> acted;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;
    const Chord chords[] = {
        {"Ctrl+C", Qt::Key_C, ctrl, true,
         [](Hueloft &h, MemoryClipboard &c, ScriptedDialogs &) {
             // #8BE8D8 is the starting color 139, 232, 216 in hex.
             return c.content == QLatin1String("#8BE8D8") && h.status() == QLatin1String("Copied #8BE8D8");
         }},
        {"Ctrl+V", Qt::Key_V, ctrl, true,
         [](Hueloft &h, MemoryClipboard &, ScriptedDialogs &) { return h.rgb() == Rgb{1, 2, 3}; }},
        {"Ctrl+Shift+C", Qt::Key_C, ctrl_shift, false,
         [](Hueloft &h, MemoryClipboard &c, ScriptedDialogs &) {
             return c.content == colors::palette_text(h.colors()) && h.status() == QLatin1String("Copied 7 colors as HEX.");
         }},
        {"Ctrl+Shift+V", Qt::Key_V, ctrl_shift, false,
         [](Hueloft &h, MemoryClipboard &, ScriptedDialogs &) {
             // 7 swatches become 8, and the new last one is #010203 read from clip.
             return h.colors().size() == 8 && h.colors().back() == Rgb{1, 2, 3};
         }},
        {"Ctrl+Z", Qt::Key_Z, ctrl, true,
         [](Hueloft &h, MemoryClipboard &, ScriptedDialogs &) {
             // One undo moves an entry across: 2 undo and 1 redo become 1 undo and 2 redo.
             return h.undo_stack().size() == 1 && h.redo_stack().size() == 2;
         }},
        {"Ctrl+Y", Qt::Key_Y, ctrl, true,
         [](Hueloft &h, MemoryClipboard &, ScriptedDialogs &) {
             return h.undo_stack().size() == 3 && h.redo_stack().empty();
         }},
        {"Ctrl+S", Qt::Key_S, ctrl, false,
         [](Hueloft &, MemoryClipboard &, ScriptedDialogs &d) {
             // Saving is seen only through the scripted dialog layer: exactly one "save" request.
             return d.requests.size() == 1 && d.requests[0].kind == QLatin1String("save");
         }},
        // Beside the seven: Redo's second chord, and adding the current color.
        {"Ctrl+Shift+Z", Qt::Key_Z, ctrl_shift, true,
         [](Hueloft &h, MemoryClipboard &, ScriptedDialogs &) {
             return h.undo_stack().size() == 3 && h.redo_stack().empty();
         }},
        {"Ctrl+D", Qt::Key_D, ctrl, false,
         [](Hueloft &h, MemoryClipboard &, ScriptedDialogs &) {
             return h.colors().size() == 8 && h.colors().back() == Rgb{139, 232, 216};
         }},
        {"Insert", Qt::Key_Insert, Qt::NoModifier, false,
         [](Hueloft &h, MemoryClipboard &, ScriptedDialogs &) {
             return h.colors().size() == 8 && h.colors().back() == Rgb{139, 232, 216};
         }},
    };
    struct Target {
        const char *name;
        bool text_input;
    };
    // The spin box and drop-down count as text inputs along with the two line edits. The color
    // field and the button do not.
    const Target targets[] = {{"HEX field", true},   {"channel spin box", true}, {"name field", true},
                              {"drop-down", true},   {"color field", false},     {"button", false}};

    for (const Target &place : targets) {
        for (const Chord &chord : chords) {
            SCOPED_TRACE(std::string(chord.name) + " on the " + place.name);
            make();
            prepare();
            // For example, Ctrl+C on the HEX field is left to the field, so the application must
            // not act. Ctrl+Shift+C on the same field, or Ctrl+C on the color field, must act.
            const bool should_act = !(place.text_input && chord.left_to_text_input);
            const size_t palette_before = hueloft->colors().size();

            press_on(target(QString::fromLatin1(place.name)), chord.key, chord.modifiers);

            EXPECT_EQ(chord.acted(*hueloft, *clip, *dialogs), should_act);
            // A chord that is left alone must leave every marker and the palette size as prepare()
            // set them.
            if (!should_act) {
                EXPECT_EQ(hueloft->status(), QStringLiteral("ready"));
                EXPECT_EQ(clip->content, QStringLiteral("#010203"));
                EXPECT_EQ(hueloft->colors().size(), palette_before);
                EXPECT_EQ(hueloft->rgb(), (Rgb{139, 232, 216}));
            }
        }
    }
}

// Ctrl+C here is the line edit's own copy: it reaches the system clipboard, not clip. Ctrl+V
// likewise replaces only the field's text.
TEST_F(ShortcutTest, hexField_copiesAndPastesItsOwnText)
{
    QLineEdit *hex = ui().value_field(QStringLiteral("HEX"));
    press_on(hex, Qt::Key_A, Qt::ControlModifier);  // select all
    QTest::keyClick(hex, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("#8BE8D8"));
    EXPECT_EQ(clip->content, QStringLiteral("#010203"));

    QGuiApplication::clipboard()->setText(QStringLiteral("#A0B0C0"));
    hex->selectAll();
    QTest::keyClick(hex, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(hex->text(), QStringLiteral("#A0B0C0"));
    EXPECT_EQ(hueloft->rgb(), (Rgb{139, 232, 216}));  // only Return applies the field
    EXPECT_EQ(hueloft->status(), QStringLiteral("ready"));
}

// Ctrl+Z undoes the typed "!" inside the field and leaves the application's 2 undo entries.
// Ctrl+Shift+C is not kept by text inputs, so it still copies the palette.
TEST_F(ShortcutTest, nameField_undoesItsOwnTyping_paletteChordsStillAct)
{
    QLineEdit *field = ui().name_field();
    press_on(field, Qt::Key_End, Qt::NoModifier);
    QTest::keyClicks(field, QStringLiteral("!"));
    ASSERT_EQ(field->text(), DEFAULT_NAME + QLatin1Char('!'));

    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), DEFAULT_NAME);
    EXPECT_EQ(hueloft->undo_stack().size(), 2u);

    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(clip->content, colors::palette_text(hueloft->colors()));
    EXPECT_EQ(field->text(), DEFAULT_NAME);
}

// make() runs after SetUp's prepare(), so the history is empty again and the window must be shown
// and activated anew. The chord still reports even though the Undo button is disabled.
TEST_F(ShortcutTest, undoChordWithEmptyHistory_stillReports)
{
    make();
    root->show();
    QApplication::setActiveWindow(root.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    ASSERT_FALSE(ui().undo_button()->isEnabled());
    press_on(target(QStringLiteral("color field")), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(hueloft->status(), QStringLiteral("No palette change to restore."));
}

// None of these five combinations is a shortcut, so every marker and count from prepare() stays.
TEST_F(ShortcutTest, chordsWithOtherModifiers_areNotShortcuts)
{
    QWidget *field = target(QStringLiteral("color field"));
    press_on(field, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    press_on(field, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    press_on(field, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    press_on(field, Qt::Key_Insert, Qt::ShiftModifier);
    press_on(field, Qt::Key_C, Qt::NoModifier);
    EXPECT_EQ(hueloft->status(), QStringLiteral("ready"));
    EXPECT_EQ(clip->content, QStringLiteral("#010203"));
    EXPECT_EQ(hueloft->undo_stack().size(), 2u);
    EXPECT_EQ(hueloft->colors().size(), 7u);
}

// Delete removes index 2 and keeps focus at index 2 on the shelf. Move messages number swatches
// from 1 with two digits: index 2 reads "03". Three moves give three undo entries, so three undos
// restore the order.
TEST_F(ShortcutTest, swatchKeys_deleteAndAltArrowsActOnTheFocusedShelfSwatch)
{
    const Palette before = hueloft->colors();
    ASSERT_EQ(before.size(), 7u);
    press_on(hueloft->shelf_swatch(2), Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(hueloft->status(), QStringLiteral("Swatch removed. Undo is available."));
    Palette expected = before;
    expected.erase(expected.begin() + 2);
    EXPECT_EQ(hueloft->colors(), expected);
    EXPECT_EQ(hueloft->shelf_index(QApplication::focusWidget()), 2) << "the focus stays on the shelf";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(hueloft->colors(), before);

    const std::size_t entries = hueloft->undo_stack().size();
    press_on(hueloft->shelf_swatch(2), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(hueloft->status(), QStringLiteral("Moved swatch 03 to 04."));
    EXPECT_EQ(hueloft->colors()[3], before[2]);
    EXPECT_EQ(hueloft->colors()[2], before[3]);
    EXPECT_EQ(hueloft->undo_stack().size(), entries + 1) << "one undo entry";
    EXPECT_EQ(hueloft->shelf_index(QApplication::focusWidget()), 3) << "the focus goes with the swatch";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(hueloft->status(), QStringLiteral("Moved swatch 04 to 05."));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(hueloft->status(), QStringLiteral("Moved swatch 05 to 04."));
    hueloft->undo();
    hueloft->undo();
    hueloft->undo();
    EXPECT_EQ(hueloft->colors(), before);
    // The first swatch cannot move left and the last, index 6, cannot move right. Both presses
    // leave the palette unchanged.
    press_on(hueloft->shelf_swatch(0), Qt::Key_Left, Qt::AltModifier);
    press_on(hueloft->shelf_swatch(6), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(hueloft->colors(), before) << "the ends stay put";

    // Elsewhere the keys are the focused control's own.
    hueloft->set_status(QStringLiteral("ready"));
    // Home then Delete removes the leading "#" from "#8BE8D8". The key stays the line edit's own
    // and leaves the palette alone.
    QLineEdit *hex = ui().value_field(QStringLiteral("HEX"));
    press_on(hex, Qt::Key_Home, Qt::NoModifier);
    QTest::keyClick(hex, Qt::Key_Delete);
    EXPECT_EQ(hex->text(), QStringLiteral("8BE8D8"));
    press_on(target(QStringLiteral("button")), Qt::Key_Delete, Qt::NoModifier);
    press_on(target(QStringLiteral("button")), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(hueloft->colors(), before);
    EXPECT_EQ(hueloft->status(), QStringLiteral("ready"));

    // The last swatch stays.
    set_colors(*hueloft, {Rgb{1, 2, 3}});
    hueloft->render_palette();
    press_on(hueloft->shelf_swatch(0), Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(hueloft->status(), QStringLiteral("Keep at least one color in the palette."));
    EXPECT_EQ(hueloft->colors().size(), 1u);
}

// The tooltips list the chords, so the keys routed above can be found in the interface.
TEST_F(ShortcutTest, tooltips_nameTheKeys)
{
    const QString add = button(root.get(), QStringLiteral("+ Add to palette"))->toolTip();
    EXPECT_TRUE(add.contains(QStringLiteral("Insert")) && add.contains(QStringLiteral("Ctrl+D"))) << add.toStdString();
    EXPECT_TRUE(ui().redo_button()->toolTip().contains(QStringLiteral("Ctrl+Shift+Z")));
    EXPECT_TRUE(ui().redo_button()->toolTip().contains(QStringLiteral("Ctrl+Y")));
    EXPECT_TRUE(ui().undo_button()->toolTip().contains(QStringLiteral("Ctrl+Z")));
    const QString swatch = hueloft->shelf_swatch(0)->toolTip();
    EXPECT_TRUE(swatch.contains(QStringLiteral("Delete")) && swatch.contains(QStringLiteral("Alt+Left")) &&
                swatch.contains(QStringLiteral("Alt+Right")))
        << swatch.toStdString();
    EXPECT_TRUE(button(root.get(), QStringLiteral("Remove swatch"))->toolTip().contains(QStringLiteral("Delete")));
}
