// The workbench: every operation of the program, and the window's own state. The palette
// being edited (a PaletteDocument), the current color (CurrentColor) and the workspace file
// (WorkspaceFile) are the model's, owned here; each operation is a call into the model plus
// the window's answer, and every change of the palette document redraws the shelf and asks
// for a save. Operations live in one file per concern: hueloft_build.cpp (construction and the
// widget tree), hueloft_color.cpp (current color, contrast, harmonies),
// hueloft_pickers.cpp (color field and hue strip), hueloft_palette.cpp (palette and
// history), hueloft_clipboard.cpp (clipboard and shortcuts), hueloft_storage.cpp
// (workspace file), hueloft_export.cpp (palette files and export),
// hueloft_interchange.cpp (other programs' palette files, drag and drop) and
// hueloft_perceptual.cpp (OKLCH text, swatch background, vision preview).
#pragma once

#include "colors/colors.h"
#include "colors/limits.h"
#include "hueloft/platform/ports.h"
#include "hueloft/platform/screen_picker.h"
#include "model/current_color.h"
#include "model/library.h"
#include "model/palette_document.h"
#include "model/storage.h"
#include "model/user_templates.h"
#include "model/workspace_file.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMimeData;
class QMouseEvent;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QStyle;
class QWidget;
class ChannelSpinBox;
class ColorField;
class HueStrip;
class LibraryPanel;
class RainbowCanvas;

using colors::Palette;
using colors::Rgb;
using model::HistoryEntry;

inline const QString START_STATUS = QStringLiteral("Choose a color. Build a world.");
using model::DEFAULT_NAME;
inline constexpr int MAX_SWATCHES = limits::MAX_SWATCHES;
inline constexpr int MAX_HISTORY = limits::MAX_HISTORY;
inline constexpr int DRAW_DELAY_MS = 35;
inline constexpr int SAVE_DELAY_MS = model::SAVE_DELAY_MS;
inline constexpr int TOAST_MS = 3000;  // how long the status overlay stays up
inline constexpr int SHELF_SCROLL_MS = 20;    // between steps of the shelf's scrolling during a drag
inline constexpr int SHELF_EDGE_ZONE = 48;    // how near the shelf's edges a drag scrolls it
inline constexpr int MAX_RECENT_PICKS = 20;   // colors kept of those picked from the screen

class Hueloft : public QObject {
    Q_OBJECT

public:
    // root: the program's one window; state_option: the --state value, if given; writer: what
    // the workspace saves and the exports write through (the system's when none is given).
    Hueloft(QWidget *root, const std::optional<QString> &state_option, std::shared_ptr<Writer> writer = nullptr);
    ~Hueloft() override;

    // ---- construction (hueloft_build.cpp) ----
    void _theme();
    void _build();

    // ---- current color (hueloft_color.cpp) ----
    void from_hsv(bool redraw = false);
    void set_rgb(const Rgb &color, bool save = true);
    void update_values();
    void apply_value(const QString &form);
    void apply_channels();
    void set_background(const Rgb &color);
    void update_contrast();
    void render_harmony();

    // ---- color field and hue strip (hueloft_pickers.cpp) ----
    void draw_rainbow(RainbowCanvas *canvas, int width, int height);
    void schedule_draw();
    void draw_sv();
    void start_first_picture();  // the field's first picture, made on a thread of its own
    void draw_first_picture();   // that picture, or one made now, before the field's first frame
    void draw_marker();
    void draw_hue_marker();
    void pick_sv(QPointF pointer);
    void pick_hue(QPointF pointer);
    void change_hue(std::optional<double> ignored = std::nullopt);
    void nudge_hue(double amount);
    void nudge(double ds, double dv);

    // ---- palette and history (hueloft_palette.cpp) ----
    void checkpoint();
    void add_color();
    void add_harmony();
    void extend_palette(const Palette &new_colors);
    void select_swatch(int index);
    void replace_color();
    void remove_color();
    void remove_swatch(int index);        // removes the swatch at index, as remove_color does
    void remove_focused_swatch();          // Delete on a shelf swatch
    void move_focused_swatch_left();       // Alt+Left on a shelf swatch
    void move_focused_swatch_right();      // Alt+Right on a shelf swatch
    int shelf_index(const QWidget *widget) const;  // a shelf swatch's position, else -1
    QWidget *shelf_swatch(int index) const;        // the shelf's button at a position
    void render_palette();
    void undo();
    void redo();
    // What an undo or redo did, in the status line (the document's change redraws and saves).
    void restore_history(const model::Outcome &restored);

    // ---- clipboard and shortcuts (hueloft_clipboard.cpp) ----
    using Action = void (Hueloft::*)();
    // Routes one chord: returns true when the key is consumed.
    bool shortcut(QKeyEvent *event, Action action);
    void copy(const QString &text, const QString &message);
    void copy_value(const QString &form);
    void copy_selected();
    void paste_color();
    void copy_palette();
    void paste_palette();
    void paste_color_text(const QString &text);    // a color text, pasted or dropped
    void paste_palette_text(const QString &text);  // a palette text, pasted or dropped
    void _bind_shortcuts();

    // ---- workspace file (hueloft_storage.cpp) ----
    void _load_state();
    void save_soon();
    bool save_state();
    void save_pending();     // writes what is not saved yet (waiting, or failed), at once
    // The window's close request: true when the window may close.
    bool close();

    // ---- palette files and export (hueloft_export.cpp) ----
    void export_json();
    void import_json();
    void export_art();
    void write_export(const QString &path, const QString &content);
    void write_export(const QString &path, const QByteArray &bytes);
    // Where a file dialog starts: the folder last used in this session, else the one the
    // user's settings keep, else the user's documents folder (a folder that is gone is passed over).
    QString dialog_folder();
    void remember_folder(const QString &chosen_path);  // the folder of a path a dialog gave

    // ---- palette files of other programs, drag and drop (hueloft_interchange.cpp) ----
    // Opens the first of the files that reads as a palette, judged by content (any readable
    // format of the table). True when one opened.
    bool open_palette_files(const QStringList &paths);
    // Writes the palette, under its trimmed name, in a format of the table.
    void write_palette_file(const QString &path, const colors::PaletteFormat &format, const QString &trimmed_name);
    void move_swatch(int from, int to);
    // Reordering by dragging. A gap is a place between swatches, 0 (before the first) to the
    // palette's length (after the last); a swatch dropped on the left half of another
    // lands in the gap before it, on the right half in the gap after it.
    void move_swatch_to_gap(int from, int gap);
    int insertion_gap(QPoint global) const;  // the gap a swatch dropped at this point of the screen lands in
    // A drag over the shelf at a point of the screen (none: it left or ended): the line
    // where it will land, and the shelf scrolling while the pointer is near its edges.
    void show_shelf_drag(std::optional<QPoint> global, bool moves_swatch = false);
    int shelf_scroll_step() const;  // the pixels one step scrolls now: negative to the left, 0 none
    void scroll_shelf();            // one step, run by shelf_scroll
    QTimer shelf_scroll;            // repeating while a drag rests near the shelf's edge
    // Palette files over the window: the cue that a drop opens them, or over the library
    // panel adds them to the library (none: hidden).
    void show_drop_cue(const QStringList &files, bool to_library = false);
    QMimeData *swatch_mime(int index) const;  // the caller owns it
    void drag_swatch(QWidget *source, int index);
    void _accept_drops();
    // Runs a drag from source carrying data (which it takes): a QDrag unless a test replaces it.
    std::function<void(QWidget *source, QMimeData *data)> run_drag;

    // ---- the library of palettes (hueloft_library.cpp) ----
    // Reads the library's folder on a thread of its own; the list follows when it is read.
    void list_library();
    void library_listed(std::vector<model::LibraryEntry> entries);
    bool library_listing() const { return listing_library; }
    // Makes a library palette the one being edited, after storing the one being edited.
    void switch_palette(const QString &file);
    void previous_palette();   // Ctrl+PageUp: the row before the active one
    void next_palette();       // Ctrl+PageDown: the row after it
    void new_palette();
    void duplicate_palette(const QString &file);
    void delete_palette(const QString &file);
    void add_to_library();
    void export_library();
    // Adds the palettes of files to the library, each group or part its own palette.
    void add_palette_files(const QStringList &paths);
    void add_files_to_library();  // the same, for a file chosen in the open dialog
    // Writes the palette being edited into its library file, when it has one; on failure
    // the reason goes to why. The library file catches up with the workspace this way.
    bool store_active(QString *why = nullptr);
    model::Library &library() { return palette_library; }

    // ---- the user's palette templates (hueloft_templates.cpp) ----
    // The templates folder beside the workspace, as it is now: empty without a workspace path.
    std::vector<model::UserTemplate> read_templates() const;
    // Reads the folder again and lists its templates in the copy format drop-down, after the
    // built-in entries; one that does not read is there, disabled, with its reason as tooltip.
    void list_copy_templates();
    // The user's template chosen in the copy format drop-down, or nullptr for a built-in form.
    const model::UserTemplate *copy_template() const;
    // A template file of the folder as it reads now. Throws FileError or colors::ValueError.
    colors::PaletteTemplate read_user_template(const QString &file) const;
    // The palette, under a name, through a template. Throws colors::ValueError.
    QString render_user_template(const colors::PaletteTemplate &chosen, const QString &palette_name) const;
    void _offer_user_templates();  // the drop-down reads the folder each time it opens
    std::vector<model::UserTemplate> copy_templates;  // as the drop-down lists them

    // ---- keyboard order and feedback (hueloft_feedback.cpp) ----
    void _order_focus();                          // the Tab order, as the page reads
    void order_focus_within(QWidget *strip);      // a rebuilt strip's swatches in their place
    // Rebuilds a strip of swatches: make adds the new ones to its layout and returns them. The
    // old ones leave the layout at once but are deleted later, since this may run inside the
    // click of one of them; a swatch with the keyboard focus hands it to the new swatch at its
    // place, and only then do the old ones go, so the focus never passes to a neighbour.
    void rebuild_strip(QWidget *strip, const std::function<std::vector<QWidget *>()> &make);
    bool keeps_arrow_keys(QObject *watched, QEvent *event) const;
    // Arrows, Home, End, Enter and Return on buttons: true when the key was handled here.
    bool button_key(QObject *watched, QEvent *event);
    bool status_in_view() const;
    void _build_toast();
    void place_toast();
    void show_toast(const QString &text);         // only while the status line is out of view
    void mark_refused(QWidget *input, const QString &sentence);
    void clear_refused(QWidget *input);
    void clear_refused_inputs();
    void describe_color();                        // the pickers' values for assistive technology

    // ---- perceptual color (hueloft_perceptual.cpp) ----
    inline static const QStringList VISION_NAMES = {
        QStringLiteral("Normal vision"), QStringLiteral("Protanopia"), QStringLiteral("Deuteranopia"),
        QStringLiteral("Tritanopia"), QStringLiteral("Achromatopsia")};   // in the order of colors::Vision
    // One color typed or pasted: oklch() and oklab() texts to parse_oklch, all else to parse_color.
    Rgb read_color_text(const QString &text, bool *outside_srgb = nullptr) const;
    static QString color_note(const Rgb &color, bool outside_srgb);   // "{hex}", noting a mapped color
    Rgb shown(const Rgb &color) const;   // the color as the vision preview draws it
    void set_swatch_background();
    void show_background_choice();     // checks the button of the background in use
    void set_vision(colors::Vision vision);
    void check_look_alikes();          // finds and marks the swatches alike under the simulation
    QString look_alike_sentence() const;
    colors::Vision vision_var = colors::Vision::normal;   // not saved

    // ---- generating and naming colors (hueloft_generate.cpp) ----
    // The rows they add to the page, made by _build at their places.
    QWidget *_build_color_name();     // under the preview
    QWidget *_build_nearest();        // beside the contrast preview's heading
    QWidget *_build_blend();          // after "Remove swatch"
    QWidget *_build_scale();          // under the harmonies
    QWidget *_build_recent();         // in the picker panel, under its hint
    void show_color_name();           // the current color's name, its hue family, the preview's description
    void render_scale();              // the tints and shades of the current color
    void add_scale();
    void blend_to_current();          // from the selected swatch to the current color, blend_steps() colors
    int blend_steps() const;
    void update_nearest();            // the nearest passing color, when the current color fails
    void apply_nearest();
    void remember_pick(const Rgb &color);   // a color picked from the screen, newest first
    void set_recent_picks(const Palette &colors);  // as read from the workspace: distinct, at most 20
    void render_recent();
    const Palette &recent_picks() const { return recent; }
    static QString spoken_name(const Rgb &color);   // the nearest name in lower case ("light aqua")

    // ---- picking from the screen (hueloft_screen_pick.cpp) ----
    void pick_screen();
    void finish_pick(const ScreenPick &pick);
    bool picking = false;  // a pick is under way

    // ---- text variables written by the program ----
    void set_status(const QString &text);
    void report(const model::Outcome &outcome);  // an operation's sentence, when it has one
    void set_name(const QString &text);  // every write schedules a save once the tree exists
    void show_hue_var();                 // moves the hue slider's knob to hue_var, without feedback

    // ---- state ----
    // The palette being edited and the current color live in the model; these read them.
    const Palette &colors() const { return palette_document.colors(); }
    const QString &name() const { return palette_document.name(); }
    std::optional<int> selected_index() const { return palette_document.selected_index(); }
    const std::vector<HistoryEntry> &undo_stack() const { return palette_document.undo_stack(); }
    const std::vector<HistoryEntry> &redo_stack() const { return palette_document.redo_stack(); }
    const Rgb &rgb() const { return current.rgb; }
    double h() const { return current.h; }
    double s() const { return current.s; }
    double v() const { return current.v; }
    const QString &status() const { return status_text; }
    model::PaletteDocument &document() { return palette_document; }
    model::CurrentColor &current_color() { return current; }
    model::WorkspaceFile &workspace() { return workspace_file; }
    const QString &state_path() const { return workspace_file.path(); }
    QTimer &pending_save() { return workspace_file.pending_save(); }  // single shot, SAVE_DELAY_MS

    QTimer pending_draw;  // single shot, DRAW_DELAY_MS, runs draw_sv; active = a redraw is pending
    bool sv_painted = false;  // the field has shown its first frame
    QTimer toast_timer;       // single shot, TOAST_MS, hides the status overlay
    bool updating = false;
    double hue_var = 0;
    QString format_var = QStringLiteral("HEX");
    QString harmony_var = QStringLiteral("Analogous");
    Rgb background{255, 255, 255};

    // ---- seams ----
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<ScreenPicker> screen_picker;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class DropFilter;      // drags and drops over the window (hueloft_interchange.cpp)
    class ShortcutFilter;  // the chords on the whole window (hueloft_clipboard.cpp)

    void palette_changed();         // the shelf, the name field and a save follow every palette change
    void show_name();               // the name field and the shelf's accessible name show the palette's name
    bool library_usable();          // the library has a folder and is listed; else the status says why

    QWidget *root;
    std::shared_ptr<Writer> writer;   // what saves and exports write through
    model::WorkspaceFile workspace_file;
    model::PaletteDocument palette_document;
    model::CurrentColor current;
    model::Library palette_library;
    bool listing_library = false;   // the folder is being read
    QString status_text = START_STATUS;

    std::future<QImage> first_picture;  // made while the window appears
    std::future<void> name_tables;      // the color names' lookup, made while the window is built
    double first_picture_hue = 0;
    QString last_folder;  // of the file dialogs in this session, empty until a dialog gave a path
    std::optional<QPoint> shelf_drag;
    bool shelf_drag_moves = false;  // a swatch of this shelf, not colors from elsewhere
    bool background_from_swatch = false;                  // the background came from a swatch
    std::vector<colors::SwatchPair> look_alikes;          // of the palette under vision_var
    std::vector<colors::SwatchPair> reported_look_alikes; // as the status line last named them
    QPointer<QWidget> pick_origin;  // the control that had the focus when the pick began
    Palette recent;                 // colors picked from the screen, newest first, distinct
    std::optional<Rgb> nearest_target;  // what the nearest-passing button applies
    std::array<Rgb, 11> scale_colors{};  // the tints and shades shown

    // ---- widgets, made by _build ----
    QStyle *style = nullptr;
    QScrollArea *viewport = nullptr;  // the scrolling page
    QWidget *shell = nullptr;
    RainbowCanvas *rainbow_rule = nullptr;
    ColorField *sv = nullptr;
    HueStrip *hue_canvas = nullptr;
    QSlider *hue_slider = nullptr;
    QLabel *hue_label = nullptr;
    QLabel *preview = nullptr;
    std::map<QString, QLineEdit *> value_vars;  // "HEX", "RGB", "HSL", "OKLCH"
    std::array<ChannelSpinBox *, 3> channels{};  // R, G, B
    QLabel *contrast_label = nullptr;
    QLabel *contrast_info = nullptr;
    QComboBox *harmony_combo = nullptr;
    QWidget *harmony_strip = nullptr;
    QLineEdit *name_field = nullptr;
    QPushButton *undo_button = nullptr;
    QPushButton *redo_button = nullptr;
    QScrollArea *palette_canvas = nullptr;
    QWidget *palette_inner = nullptr;
    QComboBox *format_combo = nullptr;
    QLabel *status_label = nullptr;
    QLabel *toast = nullptr;    // the status overlay at the window's bottom edge
    // The Tab neighbours of the strips whose swatches are rebuilt.
    std::map<QWidget *, std::pair<QWidget *, QWidget *>> focus_gaps;

    QWidget *insertion_line = nullptr;  // where a dragged swatch will land
    QWidget *drop_cue = nullptr;        // over the window while palette files are dragged over it
    QPushButton *white_button = nullptr;
    QPushButton *black_button = nullptr;
    QPushButton *swatch_background_button = nullptr;
    QLabel *color_name_label = nullptr;    // "Aquamarine", "≈ Light aqua"
    QLabel *hue_family_label = nullptr;
    QPushButton *nearest_button = nullptr; // "Nearest AA: #xxxxxx"
    QPushButton *blend_button = nullptr;
    QSpinBox *blend_spin = nullptr;
    QWidget *scale_strip = nullptr;
    QWidget *recent_strip = nullptr;
    QLabel *recent_hint = nullptr;          // in place of the strip while it is empty
    QComboBox *vision_combo = nullptr;
    std::array<QWidget *, 2> vision_chips{};
    LibraryPanel *library_panel = nullptr;   // "Simulating ..." beside the preview and on the shelf

    void fit_shell();               // sizes the page content to the viewport's width
    void scroll_page(int delta);    // the wheel: whole notches of a tenth of the visible height
    int wheel_rest = 0;             // finer-than-a-notch wheel steps not yet scrolled
};
