// Construction of the workbench: its fields, the window, the theme and the widget tree.
#include "hueloft/hueloft.h"

#include "hueloft/widgets/accessibility.h"
#include "hueloft/widgets/channel_spin_box.h"
#include "hueloft/widgets/color_field.h"
#include "hueloft/widgets/hue_strip.h"
#include "hueloft/widgets/library_panel.h"
#include "hueloft/first_paint_probe.h"
#include "model/storage.h"
#include "hueloft/widgets/theme.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>

#include <cmath>
#include <limits>

namespace {

const QString WINDOW_TITLE = QStringLiteral("Hueloft — Quorvane");
const QString MAKER_LINE =
    QStringLiteral("QUORVANE  /  Tools for people who love color   ·   Pick it exactly, keep it forever");
constexpr int MIN_CONTENT_WIDTH = 920;
constexpr int WHEEL_NOTCH = 120;
constexpr int HUE_SLIDER_STEPS = 1000;  // the hue slider counts thousandths of a degree

// A frame of the given variant with a box layout of the given direction, no spacing.
QFrame *make_frame(QBoxLayout::Direction direction, const char *variant = "", int padding = 0)
{
    auto *frame = new QFrame;
    set_variant(frame, variant);
    auto *layout = new QBoxLayout(direction, frame);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    return frame;
}

QBoxLayout *box(QWidget *frame) { return static_cast<QBoxLayout *>(frame->layout()); }

// Adds a child with outer gaps before and after it along the layout's direction.
void add(QBoxLayout *layout, QWidget *child, int before = 0, int after = 0, int stretch = 0,
         Qt::Alignment alignment = {})
{
    if (before > 0)
        layout->addSpacing(before);
    layout->addWidget(child, stretch, alignment);
    if (after > 0)
        layout->addSpacing(after);
}

// The width of n average characters of the widget's font.
int chars(const QWidget *widget, int n) { return n * widget->fontMetrics().averageCharWidth(); }

QLabel *wrapping_label(const QString &text, const char *variant, int wrap_width)
{
    QLabel *label = make_label(text, variant);
    label->setWordWrap(true);
    label->setMaximumWidth(wrap_width);
    return label;
}

// A text of parts joined by " • " that is wider than width breaks after the bullet that
// leaves its two lines most even, rather than wherever the last word falls.
QString break_at_bullet(const QString &text, const QFontMetrics &metrics, int width)
{
    const QString bullet = QStringLiteral(" • ");
    if (metrics.horizontalAdvance(text) < width)
        return text;  // one line
    QString best = text;
    int best_longest = std::numeric_limits<int>::max();
    for (qsizetype at = text.indexOf(bullet); at >= 0; at = text.indexOf(bullet, at + 1)) {
        const QString first = text.left(at + bullet.size() - 1), second = text.mid(at + bullet.size());
        const int longest = std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
        if (longest < best_longest) {
            best_longest = longest;
            best = first + u'\n' + second;
        }
    }
    return best;
}

// A wrapping hint of parts joined by " • ", broken at the bullet that leaves its lines
// most even whenever it is too narrow for one line.
class BulletLabel final : public TextLabel {
public:
    BulletLabel(const QString &text, const char *variant, int wrap_width) : TextLabel(text), full(text)
    {
        set_variant(this, variant);
        setWordWrap(true);
        setMaximumWidth(wrap_width);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        TextLabel::resizeEvent(event);
        const QString lines = break_at_bullet(full, fontMetrics(), contentsRect().width());
        if (lines != text())
            setText(lines);
    }

private:
    QString full;
};

// A label that only assistive technology finds: the name it reads for the control.
void label_for_assistive_technology(QWidget *control, const QString &name)
{
    auto *label = new QLabel(name, control->parentWidget());
    label->setBuddy(control);
    label->hide();
}

}  // namespace

Hueloft::Hueloft(QWidget *root_window, const std::optional<QString> &state_option, std::shared_ptr<Writer> writer_)
    : root(root_window),
      writer(writer_ ? std::move(writer_) : std::shared_ptr<Writer>(&system_writer(), [](Writer *) {})),
      // 1. Every field to its default; the workspace path first.
      workspace_file(resolve_state_path(state_option), writer)
{
    // The current color and the palette start as the model makes them: #8BE8D8 and the
    // five default swatches, with no selection and no history.
    // The color names' lookup is made on its first use; made now on a thread of its own, the
    // window's first frame does not wait for it.
    name_tables = std::async(std::launch::async, [] { colors::color_name({0, 0, 0}); });
    hue_var = current.h * 360.0;
    clipboard = std::make_unique<SystemClipboard>();
    dialogs = std::make_unique<SystemDialogs>();
    screen_picker = make_screen_picker();
    // The wait is short and user-visible: kept to the millisecond.
    pending_draw.setSingleShot(true);
    pending_draw.setTimerType(Qt::PreciseTimer);
    pending_draw.setInterval(DRAW_DELAY_MS);
    connect(&pending_draw, &QTimer::timeout, this, [this] { draw_sv(); });
    connect(&workspace_file, &model::WorkspaceFile::save_due, this, [this] { save_state(); });
    palette_library.set_writer(writer);

    // 2. The root window; its close request goes to close().
    root->setWindowTitle(WINDOW_TITLE);
    root->resize(1220, 920);
    root->setMinimumSize(940, 780);
    QPalette window_palette = root->palette();
    window_palette.setColor(QPalette::Window, BG);
    root->setPalette(window_palette);
    root->setAutoFillBackground(true);
    root->installEventFilter(this);
    set_accessible_role(root, QAccessible::Window);  // read as the program's frame, by its title

    _theme();        // 3.
    _load_state();   // 4. fields only: no widget exists yet
    _build();        // 5.
    // From here on every change of the palette document redraws the shelf and asks for a save.
    connect(&palette_document, &model::PaletteDocument::changed, this, [this] { palette_changed(); });
    set_rgb(rgb(), false);  // 6.
    render_palette();     // 7.
    _bind_shortcuts();    // 8.
    _accept_drops();      // files, colors and swatches dragged onto the window
    _offer_user_templates();
    // The library's folder is read after the first frame, never before it.
    (new AfterFirstFrame(root, [this] { list_library(); }))->setParent(this);
}

Hueloft::~Hueloft()
{
    qApp->removeEventFilter(this);
    if (root)
        root->removeEventFilter(this);
}

void Hueloft::_theme()
{
    style = flat_style();
    QApplication::setFont(ui_font(11));
    // The window was made before the application font changed, and a change of the
    // application font reaches existing widgets only once the event loop runs: give the
    // window, and so every child, its own.
    root->setFont(ui_font(11));
    install_accessibility();
}

void Hueloft::_build()
{
    auto *outer = new QVBoxLayout(root);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The page: one vertical scroll area whose content is never narrower than 920 and
    // exactly as tall as it asks; the wheel anywhere in the window scrolls it.
    viewport = new QScrollArea;
    viewport->setObjectName(QStringLiteral("viewport"));
    viewport->setFrameShape(QFrame::NoFrame);
    viewport->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport->setWidgetResizable(false);
    viewport->setFocusPolicy(Qt::NoFocus);  // the page scrolls; its controls take the keys
    viewport->verticalScrollBar()->setAccessibleName(QStringLiteral("Page"));
    outer->addWidget(viewport);
    qApp->installEventFilter(this);

    shell = make_frame(QBoxLayout::TopToBottom, "", 24);
    shell->setObjectName(QStringLiteral("shell"));
    QBoxLayout *page = box(shell);

    // Header: title block on the left, the two file buttons on the right.
    QFrame *header = make_frame(QBoxLayout::LeftToRight);
    QFrame *title = make_frame(QBoxLayout::TopToBottom);
    add(box(title), make_label(QStringLiteral("HUELOFT"), "Heading"), 0, 0, 0, Qt::AlignLeft);
    add(box(title), make_label(QStringLiteral("Every RGB color. One creative workbench."), "Muted"), 2, 0, 0,
        Qt::AlignLeft);
    add(box(header), title);
    box(header)->addStretch(1);
    QPushButton *save_export = make_button(QStringLiteral("Save / Export"), "Accent");
    QPushButton *open_palette = make_button(QStringLiteral("Open palette"));
    add(box(header), save_export);
    add(box(header), open_palette, 8, 0);
    connect(save_export, &QPushButton::clicked, this, [this] { export_json(); });
    connect(open_palette, &QPushButton::clicked, this, [this] { import_json(); });
    add(page, header);

    // The rainbow rule.
    rainbow_rule = new RainbowCanvas(5);
    rainbow_rule->setObjectName(QStringLiteral("rainbow_rule"));
    connect(rainbow_rule, &RainbowCanvas::resized, this,
            [this](int width, int) { draw_rainbow(rainbow_rule, width, 5); });
    add(page, rainbow_rule, 18, 20);

    // The two panels side by side: the picker takes all spare width.
    auto *panels = new QFrame;
    auto *panel_grid = new QGridLayout(panels);
    panel_grid->setContentsMargins(0, 0, 0, 0);
    panel_grid->setHorizontalSpacing(16);
    panel_grid->setColumnStretch(0, 1);
    panel_grid->setColumnStretch(1, 0);
    panel_grid->setColumnMinimumWidth(1, 320);
    panel_grid->setRowStretch(0, 1);
    add(page, panels, 0, 0, 1);

    // Picker panel.
    QFrame *picker = make_frame(QBoxLayout::TopToBottom, "OutlinedPanel", 16);
    picker->setObjectName(QStringLiteral("picker"));
    set_accessible_role(picker, QAccessible::Pane);
    picker->setAccessibleName(QStringLiteral("Explore the spectrum"));
    QBoxLayout *picker_box = box(picker);
    add(picker_box, make_label(QStringLiteral("01  /  EXPLORE THE SPECTRUM"), "Panel"), 0, 12, 0, Qt::AlignLeft);
    sv = new ColorField;
    sv->setObjectName(QStringLiteral("sv"));
    sv->setAccessibleName(QStringLiteral("Saturation and value field"));
    set_accessible_role(sv, QAccessible::Canvas);  // two values at once: read as text
    connect(sv, &ColorField::resized, this, [this] { schedule_draw(); });
    connect(sv, &ColorField::picked, this, [this](QPointF at) { pick_sv(at); });
    connect(sv, &ColorField::nudged, this, [this](double ds, double dv) { nudge(ds, dv); });
    add(picker_box, sv, 0, 0, 1);
    hue_canvas = new HueStrip;
    hue_canvas->setObjectName(QStringLiteral("hue_canvas"));
    hue_canvas->setAccessibleName(QStringLiteral("Hue strip"));
    set_accessible_role(hue_canvas, QAccessible::Slider);
    connect(hue_canvas, &HueStrip::resized, this, [this](int width, int) { draw_rainbow(hue_canvas, width, 24); });
    connect(hue_canvas, &HueStrip::picked, this, [this](QPointF at) { pick_hue(at); });
    connect(hue_canvas, &HueStrip::nudged, this, [this](double degrees) { nudge_hue(degrees); });
    add(picker_box, hue_canvas, 12, 0);
    hue_slider = new QSlider(Qt::Horizontal);
    hue_slider->setObjectName(QStringLiteral("hue_slider"));
    hue_slider->setRange(0, 360 * HUE_SLIDER_STEPS);
    hue_slider->setSingleStep(HUE_SLIDER_STEPS);
    hue_slider->setPageStep(10 * HUE_SLIDER_STEPS);
    hue_slider->setAccessibleName(QStringLiteral("Hue slider"));
    set_accessible_role(hue_slider, QAccessible::Slider);  // read in degrees, not thousandths
    show_hue_var();
    // Program writes move the knob with signals blocked, so every change seen here is the user's.
    connect(hue_slider, &QSlider::valueChanged, this, [this](int value) {
        if (updating)
            return;
        hue_var = double(value) / HUE_SLIDER_STEPS;
        change_hue(hue_var);
    });
    add(picker_box, hue_slider, 8, 0);
    hue_label = make_label(QString(), "Panel");
    hue_label->setObjectName(QStringLiteral("hue_label"));
    add(picker_box, hue_label, 5, 0, 0, Qt::AlignLeft);
    add(picker_box,
        new BulletLabel(QStringLiteral("Drag to choose • arrow keys adjust • exact RGB inputs reach every 24-bit value"),
                        "Panel", 600),
        10, 0);
    add(picker_box, _build_recent(), 10, 0);
    panel_grid->addWidget(picker, 0, 0);

    // Right panel: the selected color, its values, channels, actions and contrast.
    QFrame *right = make_frame(QBoxLayout::TopToBottom, "OutlinedPanel", 16);
    right->setObjectName(QStringLiteral("selected"));
    set_accessible_role(right, QAccessible::Pane);
    right->setAccessibleName(QStringLiteral("Your selected color"));
    QBoxLayout *right_box = box(right);
    add(right_box, make_label(QStringLiteral("02  /  YOUR SELECTED COLOR"), "Panel"), 0, 0, 0, Qt::AlignLeft);
    auto *preview_label = new PlainLabel;
    preview_label->setFont(semibold_font(28));
    preview_label->setFixedHeight(2 * preview_label->fontMetrics().lineSpacing() + 4);
    preview = preview_label;
    preview->setObjectName(QStringLiteral("preview"));
    add(right_box, preview, 12, 6);
    add(right_box, _build_color_name(), 0, 8);
    // Shown while the vision preview simulates: the color above is not the color itself.
    auto *preview_chip = new Chip(QMargins(0, 0, 0, 12));
    preview_chip->button()->setAccessibleName(QStringLiteral("Turn off the simulation"));
    preview_chip->button()->setToolTip(QStringLiteral("Turn off the simulation: show the real colors"));
    connect(preview_chip->button(), &QPushButton::clicked, this, [this] { set_vision(colors::Vision::normal); });
    preview_chip->hide();
    vision_chips[0] = preview_chip;
    add(right_box, preview_chip, 0, 0, 0, Qt::AlignLeft);

    // The form names in one column wide enough for the longest, the fields from one left edge.
    int label_column = 0;
    const QFontMetrics panel_metrics(root->font());
    for (const char *form_name : {"HEX", "RGB", "HSL", "OKLCH"})
        label_column = std::max(label_column, panel_metrics.horizontalAdvance(QString::fromLatin1(form_name)));
    label_column = std::max(label_column, 4 * panel_metrics.averageCharWidth()) + 8;
    for (const char16_t *form_name : {u"HEX", u"RGB", u"HSL", u"OKLCH"}) {
        const QString form = QString::fromUtf16(form_name);
        QFrame *row = make_frame(QBoxLayout::LeftToRight, "Panel");
        QLabel *form_label = make_label(form, "Panel");
        form_label->setFixedWidth(label_column);
        add(box(row), form_label);
        auto *field = new QLineEdit;
        field->setObjectName(QStringLiteral("value_") + form);
        field->setMinimumWidth(chars(field, 25) + 2 * 9 + 2);
        field->setAccessibleName(form + QStringLiteral(" value"));
        connect(field, &QLineEdit::returnPressed, this, [this, form] { apply_value(form); });
        connect(field, &QLineEdit::textChanged, this, [this, field] { clear_refused(field); });
        value_vars[form] = field;
        add(box(row), field, 0, 0, 1);
        QPushButton *copy_button = make_button(QStringLiteral("Copy"));
        copy_button->setAccessibleName(QStringLiteral("Copy ") + form);
        connect(copy_button, &QPushButton::clicked, this, [this, form] { copy_value(form); });
        add(box(row), copy_button, 5, 0);
        add(right_box, row, 3, 3);
        if (form == QLatin1String("OKLCH")) {
            // Wide enough for the longest OKLCH text, which is longer than the other forms.
            const int longest = field->fontMetrics().horizontalAdvance(QStringLiteral("oklch(0.00000 0.00000 000.00)"));
            field->setMinimumWidth(std::max(field->minimumWidth(), longest + 2 * 9 + 2 + 4));
        }
    }
    add(right_box, make_label(QStringLiteral("Edit any value above, then press Enter."), "Panel"), 5, 12, 0,
        Qt::AlignLeft);

    QFrame *channel_row = make_frame(QBoxLayout::LeftToRight, "Panel");
    for (int k = 0; k < 3; ++k) {
        QFrame *holder = make_frame(QBoxLayout::TopToBottom, "Panel");
        add(box(holder), make_label(QString(QChar(u"RGB"[k])), "Panel"), 0, 0, 0, Qt::AlignLeft);
        channels[k] = new ChannelSpinBox;
        channels[k]->setObjectName(QStringLiteral("channel_") + QChar(u"RGB"[k]));
        static const char *const channel_names[] = {"Red channel", "Green channel", "Blue channel"};
        channels[k]->setAccessibleName(QString::fromLatin1(channel_names[k]));
        connect(channels[k]->findChild<QLineEdit *>(), &QLineEdit::textChanged, this,
                [this, k] { clear_refused(channels[k]); });
        connect(channels[k], &ChannelSpinBox::stepped, this, [this] { apply_channels(); });
        connect(channels[k], &ChannelSpinBox::submitted, this, [this] { apply_channels(); });
        add(box(holder), channels[k]);
        add(box(channel_row), holder, 0, 7, 1);
    }
    add(right_box, channel_row);

    QFrame *controls = make_frame(QBoxLayout::LeftToRight, "Panel");
    QPushButton *paste_button = make_button(QStringLiteral("Paste color"));
    QPushButton *add_button = make_button(QStringLiteral("+ Add to palette"), "Accent");
    connect(paste_button, &QPushButton::clicked, this, [this] { paste_color(); });
    add_button->setToolTip(QStringLiteral("Add the current color to the palette (Insert or Ctrl+D)"));
    connect(add_button, &QPushButton::clicked, this, [this] { add_color(); });
    add(box(controls), paste_button, 0, 6, 1);
    QPushButton *pick_button = make_button(QStringLiteral("Pick from screen"));
    pick_button->setAccessibleName(QStringLiteral("Pick from screen"));
    connect(pick_button, &QPushButton::clicked, this, [this] { pick_screen(); });
    add(box(controls), pick_button, 0, 6, 1);
    add(box(controls), add_button, 0, 0, 1);
    add(right_box, controls, 12, 8);

    QPushButton *replace_button = make_button(QStringLiteral("Replace selected swatch"));
    connect(replace_button, &QPushButton::clicked, this, [this] { replace_color(); });
    add(right_box, replace_button, 0, 8);

    // The heading shares its line with the offer of the nearest color that passes.
    QFrame *contrast_heading = make_frame(QBoxLayout::LeftToRight, "Panel");
    add(box(contrast_heading), make_label(QStringLiteral("Contrast preview"), "Panel"), 0, 8);
    box(contrast_heading)->addStretch(1);
    add(box(contrast_heading), _build_nearest());
    add(right_box, contrast_heading);
    auto *sample = new PlainLabel(QStringLiteral("Aa  The color of possibility"));
    sample->setFont(ui_font(13));
    sample->setContentsMargins(0, 10, 0, 10);
    sample->setFixedHeight(sample->fontMetrics().lineSpacing() + 2 * 10);
    contrast_label = sample;
    contrast_label->setObjectName(QStringLiteral("contrast_label"));
    add(right_box, contrast_label, 5, 5);
    contrast_info = wrapping_label(QString(), "Panel", 320);
    contrast_info->setObjectName(QStringLiteral("contrast_info"));
    add(right_box, contrast_info);

    QFrame *bg_row = make_frame(QBoxLayout::LeftToRight, "Panel");
    white_button = make_button(QStringLiteral("White background"));
    white_button->setObjectName(QStringLiteral("white_button"));
    black_button = make_button(QStringLiteral("Black background"));
    black_button->setObjectName(QStringLiteral("black_button"));
    connect(white_button, &QPushButton::clicked, this, [this] { set_background({255, 255, 255}); });
    connect(black_button, &QPushButton::clicked, this, [this] { set_background({0, 0, 0}); });
    // Each button centred in its half of the row.
    box(bg_row)->addStretch(1);
    add(box(bg_row), white_button);
    box(bg_row)->addStretch(2);
    add(box(bg_row), black_button);
    box(bg_row)->addStretch(1);
    add(right_box, bg_row, 7, 0);
    // The third background, centred under the other two so the panel keeps its width: the
    // selected swatch's color, kept until another background is chosen.
    QFrame *swatch_bg_row = make_frame(QBoxLayout::LeftToRight, "Panel");
    swatch_background_button = make_button(QStringLiteral("Selected swatch"));
    swatch_background_button->setObjectName(QStringLiteral("swatch_background_button"));
    swatch_background_button->setAccessibleName(QStringLiteral("Selected swatch background"));
    swatch_background_button->setEnabled(false);
    connect(swatch_background_button, &QPushButton::clicked, this, [this] { set_swatch_background(); });
    // The background in use is checked: one choice of three.
    for (QPushButton *button : {white_button, black_button, swatch_background_button}) {
        button->setCheckable(true);
        set_accessible_role(button, QAccessible::RadioButton);
    }
    white_button->setChecked(true);
    box(swatch_bg_row)->addStretch(1);
    add(box(swatch_bg_row), swatch_background_button);
    box(swatch_bg_row)->addStretch(1);
    add(right_box, swatch_bg_row, 5, 0);
    right_box->addStretch(1);
    panel_grid->addWidget(right, 0, 1);

    // Harmonies row.
    QFrame *harmonies = make_frame(QBoxLayout::LeftToRight);
    set_accessible_role(harmonies, QAccessible::Pane);
    harmonies->setAccessibleName(QStringLiteral("Color harmonies"));
    QLabel *harmonies_label = make_label(QStringLiteral("COLOR HARMONIES"), "Muted");
    add(box(harmonies), harmonies_label, 0, 12);
    harmony_combo = new DropDown;
    harmony_combo->setObjectName(QStringLiteral("harmony_combo"));
    harmony_combo->addItems(colors::HARMONY_KINDS);
    harmony_combo->setCurrentText(harmony_var);
    harmony_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    harmony_combo->setMinimumContentsLength(22);
    harmony_combo->setAccessibleName(QStringLiteral("Harmony kind"));
    harmonies_label->setBuddy(harmony_combo);  // screen readers name the drop-down by its label
    harmonies_label->setAccessibleName(QStringLiteral("Harmony kind"));
    connect(harmony_combo, &QComboBox::activated, this, [this](int index) {
        harmony_var = harmony_combo->itemText(index);
        render_harmony();
    });
    add(box(harmonies), harmony_combo);
    harmony_strip = make_frame(QBoxLayout::LeftToRight);
    harmony_strip->setObjectName(QStringLiteral("harmony_strip"));
    set_accessible_role(harmony_strip, QAccessible::List);
    add(box(harmonies), harmony_strip, 12, 12);
    box(harmonies)->addStretch(1);
    QPushButton *add_harmony_button = make_button(QStringLiteral("Add harmony"));
    connect(add_harmony_button, &QPushButton::clicked, this, [this] { add_harmony(); });
    add(box(harmonies), add_harmony_button);
    add(page, harmonies, 16, 10);
    add(page, _build_scale(), 0, 10);

    // Palette name and history.
    QFrame *palette_top = make_frame(QBoxLayout::LeftToRight);
    set_accessible_role(palette_top, QAccessible::Pane);
    palette_top->setAccessibleName(QStringLiteral("Build your palette"));
    add(box(palette_top), make_label(QStringLiteral("03  /  BUILD YOUR PALETTE"), "Muted"));
    name_field = new QLineEdit(name());
    name_field->setObjectName(QStringLiteral("name_field"));
    name_field->setFixedWidth(chars(name_field, 26) + 2 * 9 + 2);
    name_field->setAccessibleName(QStringLiteral("Palette name"));
    connect(name_field, &QLineEdit::textEdited, this, [this](const QString &text) { set_name(text); });
    add(box(palette_top), name_field, 14, 14);
    // The vision preview: draws the swatches as people with a color-vision deficiency see them.
    vision_combo = new DropDown;
    vision_combo->setObjectName(QStringLiteral("vision_combo"));
    vision_combo->addItems(VISION_NAMES);
    vision_combo->setAccessibleName(QStringLiteral("Vision preview"));
    vision_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    vision_combo->setMinimumContentsLength(14);
    connect(vision_combo, &QComboBox::activated, this, [this](int index) { set_vision(colors::Vision(index)); });
    add(box(palette_top), vision_combo);
    label_for_assistive_technology(vision_combo, vision_combo->accessibleName());
    auto *shelf_chip = new Chip(QMargins(10, 0, 0, 0));
    shelf_chip->button()->setAccessibleName(QStringLiteral("Turn off the simulation"));
    shelf_chip->button()->setToolTip(QStringLiteral("Turn off the simulation: show the real colors"));
    shelf_chip->button()->setFocusPolicy(Qt::NoFocus);  // the drop-down beside it takes the keys
    connect(shelf_chip->button(), &QPushButton::clicked, this, [this] { set_vision(colors::Vision::normal); });
    shelf_chip->hide();
    vision_chips[1] = shelf_chip;
    add(box(palette_top), shelf_chip);
    box(palette_top)->addStretch(1);
    redo_button = make_button(QStringLiteral("Redo"));
    redo_button->setObjectName(QStringLiteral("redo_button"));
    undo_button = make_button(QStringLiteral("Undo"));
    undo_button->setObjectName(QStringLiteral("undo_button"));
    redo_button->setToolTip(QStringLiteral("Redo the palette change (Ctrl+Y or Ctrl+Shift+Z)"));
    undo_button->setToolTip(QStringLiteral("Undo the last palette change (Ctrl+Z)"));
    connect(redo_button, &QPushButton::clicked, this, [this] { redo(); });
    connect(undo_button, &QPushButton::clicked, this, [this] { undo(); });
    add(box(palette_top), redo_button);
    add(box(palette_top), undo_button, 5, 0);
    add(page, palette_top, 4, 8);

    // The palette shelf: a horizontally scrolling strip 110 high; render_palette fills it.
    palette_canvas = new QScrollArea;
    palette_canvas->setObjectName(QStringLiteral("palette_canvas"));
    palette_canvas->setFrameShape(QFrame::NoFrame);
    palette_canvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    palette_canvas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    palette_canvas->setWidgetResizable(false);
    palette_canvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    palette_canvas->setFocusPolicy(Qt::NoFocus);  // its swatches take the focus
    palette_canvas->horizontalScrollBar()->setAccessibleName(QStringLiteral("Palette shelf"));
    palette_inner = new QFrame;
    palette_inner->setObjectName(QStringLiteral("palette_inner"));
    set_accessible_role(palette_inner, QAccessible::List);  // named by the palette
    palette_inner->setAccessibleName(name());
    auto *shelf_layout = new QHBoxLayout(palette_inner);
    shelf_layout->setContentsMargins(0, 0, 0, 0);
    shelf_layout->setSpacing(0);
    shelf_layout->setSizeConstraint(QLayout::SetFixedSize);  // the strip is as wide as its swatches
    palette_canvas->setWidget(palette_inner);
    add(page, palette_canvas);

    // Footer buttons.
    QFrame *footer_controls = make_frame(QBoxLayout::LeftToRight);
    QPushButton *copy_palette_button = make_button(QStringLiteral("Copy palette"), "Accent");
    connect(copy_palette_button, &QPushButton::clicked, this, [this] { copy_palette(); });
    add(box(footer_controls), copy_palette_button);
    format_combo = new DropDown;
    format_combo->setObjectName(QStringLiteral("format_combo"));
    format_combo->addItems({QStringLiteral("HEX"), QStringLiteral("RGB"), QStringLiteral("HSL"), QStringLiteral("CSS"),
                            QStringLiteral("Name")});
    format_combo->setCurrentText(format_var);
    format_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    format_combo->setMinimumContentsLength(7);
    format_combo->setAccessibleName(QStringLiteral("Copy format"));
    connect(format_combo, &QComboBox::currentTextChanged, this, [this](const QString &text) { format_var = text; });
    add(box(footer_controls), format_combo, 8, 8);
    label_for_assistive_technology(format_combo, format_combo->accessibleName());
    QPushButton *paste_palette_button = make_button(QStringLiteral("Paste palette"));
    QPushButton *remove_button = make_button(QStringLiteral("Remove swatch"));
    connect(paste_palette_button, &QPushButton::clicked, this, [this] { paste_palette(); });
    remove_button->setToolTip(QStringLiteral("Remove the selected swatch (Delete on a focused swatch)"));
    connect(remove_button, &QPushButton::clicked, this, [this] { remove_color(); });
    add(box(footer_controls), paste_palette_button);
    add(box(footer_controls), remove_button, 8, 8);
    add(box(footer_controls), _build_blend(), 0, 8);
    box(footer_controls)->addStretch(1);
    QPushButton *art_button = make_button(QStringLiteral("PNG / SVG / CSS"));
    connect(art_button, &QPushButton::clicked, this, [this] { export_art(); });
    add(box(footer_controls), art_button);
    add(page, footer_controls, 10, 10);

    // The library of palettes: listed once the window has shown its first frame.
    library_panel = new LibraryPanel(&palette_library);
    library_panel->setObjectName(QStringLiteral("library_panel"));
    connect(library_panel, &LibraryPanel::switch_requested, this, [this](const QString &file) { switch_palette(file); });
    connect(library_panel, &LibraryPanel::new_requested, this, [this] { new_palette(); });
    connect(library_panel, &LibraryPanel::duplicate_requested, this,
            [this](const QString &file) { duplicate_palette(file); });
    connect(library_panel, &LibraryPanel::delete_requested, this, [this](const QString &file) { delete_palette(file); });
    connect(library_panel, &LibraryPanel::add_requested, this, [this] { add_to_library(); });
    connect(library_panel, &LibraryPanel::add_files_requested, this, [this] { add_files_to_library(); });
    connect(library_panel, &LibraryPanel::export_requested, this, [this] { export_library(); });
    connect(&palette_library, &model::Library::changed, library_panel, [this] { library_panel->refresh(); });
    add(page, library_panel, 6, 10);

    // Status line, info line and maker line.
    status_label = wrapping_label(status_text, "Status", 1050);
    status_label->setObjectName(QStringLiteral("status"));
    set_accessible_role(status_label, QAccessible::StatusBar);
    add(page, status_label);
    add(page,
        make_label(QStringLiteral("16,777,216 sRGB colors • no account • no network • Ctrl+C / Ctrl+V • "
                                  "Ctrl+Shift+C / V for palettes"),
                   "Muted"),
        7, 0, 0, Qt::AlignLeft);
    QLabel *maker = make_label(MAKER_LINE, "Muted");
    maker->setFont(ui_font(10));
    add(page, maker, 4, 0, 0, Qt::AlignLeft);

    viewport->setWidget(shell);
    // The shelf shows 110 pixels of swatches above its bar, at the bar's styled height.
    palette_canvas->horizontalScrollBar()->ensurePolished();
    palette_canvas->setFixedHeight(110 + palette_canvas->horizontalScrollBar()->sizeHint().height());
    viewport->viewport()->installEventFilter(this);
    shell->installEventFilter(this);
    fit_shell();
    _order_focus();
    render_recent();
    _build_toast();
}

// The content takes the page's width, at least 920, and exactly the height it asks for.
void Hueloft::fit_shell()
{
    QLayout *layout = shell->layout();
    const int width = std::max(MIN_CONTENT_WIDTH, viewport->viewport()->width());
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                   : layout->totalSizeHint().height();
    shell->resize(width, std::max(height, layout->totalMinimumSize().height()));
}

// Scrolls the page by whole wheel notches: one unit is a tenth of the visible height.
void Hueloft::scroll_page(int delta)
{
    // Wheels that report finer steps than a notch add up until a whole notch is reached.
    if (delta % WHEEL_NOTCH != 0) {
        if ((wheel_rest < 0) != (delta < 0))
            wheel_rest = 0;
        wheel_rest += delta;
        delta = wheel_rest;
        wheel_rest %= WHEEL_NOTCH;
    } else {
        wheel_rest = 0;
    }
    const int units = -static_cast<int>(std::trunc(double(delta) / WHEEL_NOTCH));
    if (units == 0)
        return;
    QScrollBar *bar = viewport->verticalScrollBar();
    const int unit = std::max(1, viewport->viewport()->height() / 10);
    bar->setValue(bar->value() + units * unit);  // the bar keeps the view inside the content
}

void Hueloft::set_status(const QString &text)
{
    status_text = text;
    // Under a simulation, look-alikes that a palette change brought or took away are named
    // after the change's own message.
    if (vision_var != colors::Vision::normal && look_alikes != reported_look_alikes) {
        reported_look_alikes = look_alikes;
        status_text += u' ' + look_alike_sentence();
    }
    if (!status_label)
        return;
    // The status line is a live region: one announcement per status. A new text
    // announces itself; the same text again is announced here.
    const bool same = status_label->text() == status_text;
    status_label->setText(status_text);
    if (same)
        announce_name_change(status_label);
    show_toast(status_text);
}

void Hueloft::report(const model::Outcome &outcome)
{
    if (!outcome.status.isEmpty())
        set_status(outcome.status);
}

// A new name redraws and saves through the document's change; the same name again still
// asks for a save: every write of the name does.
void Hueloft::set_name(const QString &text)
{
    palette_document.set_name(text);
    if (name_field)
        save_soon();  // before the tree exists a write schedules nothing
}

void Hueloft::show_name()
{
    if (name_field && name_field->text() != name())
        name_field->setText(name());
    if (palette_inner)
        set_accessible_name(palette_inner, name());
}

void Hueloft::palette_changed()
{
    show_name();
    render_palette();
    save_soon();
}

void Hueloft::show_hue_var()
{
    if (!hue_slider)
        return;
    const QSignalBlocker blocker(hue_slider);
    hue_slider->setValue(static_cast<int>(std::lround(hue_var * HUE_SLIDER_STEPS)));
}

bool Hueloft::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Close:
        if (watched == root) {
            if (close())
                event->accept();
            else
                event->ignore();
            return true;
        }
        break;
    case QEvent::Wheel:
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && viewport && widget->window() == root) {
            const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
            // The library's list scrolls itself while it can; at its ends the page scrolls.
            if (QListView *list = library_panel ? library_panel->list() : nullptr;
                list && list->isAncestorOf(widget)) {  // its rows, or its scroll bar that it passes the wheel to
                const QScrollBar *bar = list->verticalScrollBar();
                if ((delta > 0 && bar->value() > bar->minimum()) || (delta < 0 && bar->value() < bar->maximum()))
                    return false;
            }
            scroll_page(delta);
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (button_key(watched, event) || keeps_arrow_keys(watched, event)) {
            event->accept();
            return true;
        }
        break;
    case QEvent::Show:
        if (watched == sv)
            start_first_picture();
        break;
    case QEvent::Paint:
        if (watched == sv) {
            draw_first_picture();
            sv_painted = true;
        }
        break;
    case QEvent::Resize:
        if (watched == root)
            place_toast();
        [[fallthrough]];
    case QEvent::LayoutRequest:
        if (viewport && (watched == viewport->viewport() || watched == shell))
            fit_shell();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
