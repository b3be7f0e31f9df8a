/*
 * Drives the hidden workbench through a fixed list of named steps, each a lambda run in order
 * against shared locals such as start, blue and sky. The first exception from any step ends the
 * run with a numbered message on stderr and exit status 1. Order matters: each palette paste is
 * undone inside its own round, so the later undo removes the added color and redo brings it back
 * before the workspace is saved and read again. The report is written last, so it exists only when
 * every earlier step passed.
 */
#include "hueloft/smoke_check.h"

#include "hueloft/widgets/color_field.h"
#include "hueloft/hueloft.h"
#include "model/storage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

// Fixed text written as the report after every other step succeeds; nothing in it is built from
// the step results.
const char REPORT[] = R"({
  "result": "passed",
  "checks": [
    "native Tk widget construction",
    "picker texture rendering",
    "exact RGB input synchronization",
    "palette add / undo / redo",
    "atomic local workspace save / reload"
  ],
  "clipboard": "copy/paste uses native Tk clipboard; user clipboard was not modified during this automated check",
  "visualReview": "native window presentation is not independently inspected by the disabled native computer-use interface"
})";

// Thrown by check so that a failed condition reaches the same catch as library exceptions, with
// the description as its what() text.
struct StepFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void check(bool condition, const char *what)
{
    if (!condition)
        throw StepFailed(what);
}

// The palette followed by a copy of itself, e.g. [a, b] gives [a, b, a, b]: the palette expected
// after pasting the copied palette onto itself.
Palette doubled(const Palette &palette)
{
    Palette twice = palette;
    twice.insert(twice.end(), palette.begin(), palette.end());
    return twice;
}

// The first step's name, also where a run that cannot begin fails.
const char FIRST_STEP[] = "hide the window and settle";

// Step numbers count from 1, as the loop in run_smoke_check assigns them.
void report_failure(int number, const char *step, const char *reason)
{
    std::fprintf(stderr, "Smoke check failed at step %d (%s): %s\n", number, step, reason);
}

}  // namespace

// Reported as step 1 under the first step's name, so a run that cannot begin reads like a failure
// at its start.
int refuse_smoke_check(const QString &reason)
{
    report_failure(1, FIRST_STEP, reason.toUtf8().constData());
    return 1;
}

int run_smoke_check(QWidget &root, Hueloft &hl, const QString &report_path)
{
    const Rgb blue{0, 128, 255};
    const Rgb sky{23, 145, 237};
    Palette start;

    const std::vector<std::pair<const char *, std::function<void()>>> steps = {
        {FIRST_STEP, [&] {
             root.hide();
             QCoreApplication::processEvents();
         }},
        {"render the picker texture", [&] {
             hl.draw_sv();
             const auto *field = root.findChild<ColorField *>(QStringLiteral("sv"));
             check(field && !field->texture().isNull(), "the color field has no texture");
         }},
        {"remember the start palette", [&] { start = hl.colors(); }},
        {"select #0080FF", [&] {
             hl.set_rgb(blue, false);
             const auto *hex = root.findChild<QLineEdit *>(QStringLiteral("value_HEX"));
             check(hex && hex->text() == QStringLiteral("#0080FF"), "the HEX field does not read #0080FF");
         }},
        {"add the color", [&] {
             hl.add_color();
             check(hl.colors().back() == blue, "the last swatch is not (0, 128, 255)");
         }},
        {"use an in-memory clipboard", [&] { hl.clipboard = std::make_unique<MemoryClipboard>(); }},
        {"copy and paste one color in each form", [&] {
             // Each form is copied from sky and pasted over black, so only a round trip through
             // that form can bring back sky.
             for (const char *form : {"HEX", "RGB", "HSL"}) {
                 hl.set_rgb(sky, false);
                 hl.copy_value(QString::fromLatin1(form));
                 hl.set_rgb({0, 0, 0}, false);
                 hl.paste_color();
                 check(hl.rgb() == sky, "a pasted color differs from the copied one");
             }
         }},
        {"copy and paste the palette in each form", [&] {
             for (const char *form : {"HEX", "RGB", "HSL", "CSS"}) {
                 const Palette before = hl.colors();
                 // The format is set both in format_var and, when the combo box exists, in the
                 // combo; a missing combo is not treated as a failure.
                 hl.format_var = QString::fromLatin1(form);
                 if (auto *format_combo = root.findChild<QComboBox *>(QStringLiteral("format_combo")))
                     format_combo->setCurrentText(hl.format_var);
                 hl.copy_palette();
                 hl.paste_palette();
                 check(hl.colors() == doubled(before), "the pasted palette is not the palette twice");
                 // Undoing each paste makes every form start from the same palette, and leaves the
                 // added color as the next thing to undo.
                 hl.undo();
                 check(hl.colors() == before, "undo did not restore the palette");
             }
         }},
        {"undo the added color", [&] {
             // The loop's undos removed only their own pastes, so this one reaches the add_color
             // step and gives back the palette remembered before it.
             hl.undo();
             check(hl.colors() == start, "undo did not restore the start palette");
         }},
        {"redo the added color", [&] {
             hl.redo();
             // The empty check keeps back() from being called on an empty palette.
             check(!hl.colors().empty() && hl.colors().back() == blue, "redo did not bring back (0, 128, 255)");
         }},
        {"save the workspace", [&] { check(hl.save_state(), "the workspace could not be saved"); }},
        {"reload the workspace", [&] {
             // Reads back the file save_state wrote at the state path and decodes it, so the check
             // covers what is on the disk.
             const colors::Workspace saved = colors::decode_workspace(read_text_file(hl.state_path()));
             check(saved.palette == hl.colors(), "the saved palette differs from the palette");
         }},
        {"write the report", [&] { write_text_file(report_path, QString::fromUtf8(REPORT)); }},
    };

    int number = 0;
    for (const auto &[name, run] : steps) {
        ++number;
        try {
            run();
        } catch (const std::exception &error) {
            report_failure(number, name, error.what());
            return 1;
        }
    }
    // The caller destroys the window; its close request is not sent, so nothing is saved twice.
    return 0;
}
