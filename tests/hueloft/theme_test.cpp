// The window's own label measures its text once, and must agree with the toolkit's label
// on every size a layout asks for.
#include "hueloft/widgets/theme.h"

#include <QLabel>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Settings that set_up gives a label. A minimum_width of 0 or less leaves the label's minimum
// width unset, while alignment and wrap go straight to the label.
struct LabelCase {
    const char *name;
    QString text;
    int points;
    QMargins margins;
    int minimum_width;
    Qt::Alignment alignment;
    bool wrap;
};

// The same settings on any label.
void set_up(QLabel &label, const LabelCase &c)
{
    label.setText(c.text);
    QFont font = ui_font(c.points);
    label.setFont(font);
    label.setContentsMargins(c.margins);
    // Only a positive width is applied, so the cases with 0 keep the label's own minimum, and the
    // cases with 90 and 10 set one on a three-letter and a five-letter text.
    if (c.minimum_width > 0)
        label.setMinimumWidth(c.minimum_width);
    label.setAlignment(c.alignment);
    label.setWordWrap(c.wrap);
}

// Compares both size hints and the height at five widths from 40 to 1050. Each failure names the
// case and, for heights, the width.
void expect_same_sizes(const QLabel &ours, const QLabel &theirs, const char *name)
{
    EXPECT_EQ(ours.sizeHint(), theirs.sizeHint()) << name;
    EXPECT_EQ(ours.minimumSizeHint(), theirs.minimumSizeHint()) << name;
    for (const int width : {40, 120, 320, 600, 1050})
        EXPECT_EQ(ours.heightForWidth(width), theirs.heightForWidth(width)) << name << " at " << width;
}

}  // namespace

TEST(TextLabel, measuresAsTheToolkitsLabelDoes)
{
    const LabelCase cases[] = {
        {"plain", QStringLiteral("Contrast preview"), 11, {}, 0, Qt::AlignLeft | Qt::AlignVCenter, false},
        {"heading size", QStringLiteral("HUELOFT"), 22, {}, 0, Qt::AlignLeft | Qt::AlignVCenter, false},
        {"margins", QStringLiteral("Aa  The color of possibility"), 13, {0, 10, 0, 10}, 0, Qt::AlignCenter, false},
        {"wider minimum", QStringLiteral("HEX"), 11, {}, 90, Qt::AlignLeft | Qt::AlignVCenter, false},
        {"narrower minimum", QStringLiteral("OKLCH"), 11, {}, 10, Qt::AlignRight | Qt::AlignVCenter, false},
        {"empty", QString(), 11, {}, 0, Qt::AlignLeft | Qt::AlignVCenter, false},
        {"two lines", QStringLiteral("first line\nsecond, longer line"), 11, {}, 0, Qt::AlignLeft | Qt::AlignTop, false},
        {"other scripts", QStringLiteral("Größe • ½ • Ωmega • 色"), 11, {}, 0, Qt::AlignLeft | Qt::AlignVCenter, false},
        {"rich text", QStringLiteral("<b>bold</b> and plain"), 11, {}, 0, Qt::AlignLeft | Qt::AlignVCenter, false},
        {"wrapping", QStringLiteral("Drag to choose • arrow keys adjust • exact RGB inputs reach every 24-bit value"), 11,
         {}, 0, Qt::AlignLeft | Qt::AlignVCenter, true},
    };
    // Each case gets a fresh pair of labels, so no measurement from an earlier case is left on the
    // label under test.
    for (const LabelCase &c : cases) {
        TextLabel ours;
        QLabel theirs;
        set_up(ours, c);
        set_up(theirs, c);
        expect_same_sizes(ours, theirs, c.name);
    }
}

TEST(TextLabel, measuresAgainAfterItsTextOrFontChanges)
{
    TextLabel ours;
    QLabel theirs;
    // Applies one change to both labels through their QLabel interface, so the label under test
    // receives exactly the calls the toolkit's label does.
    const auto both = [&](const std::function<void(QLabel &)> &change) {
        change(ours);
        change(theirs);
    };
    both([](QLabel &label) {
        label.setFont(ui_font(11));
        label.setText(QStringLiteral("Choose a color."));
    });
    expect_same_sizes(ours, theirs, "first text");
    both([](QLabel &label) { label.setText(QStringLiteral("Selected #12AB34. Copy, replace, or remove it.")); });
    expect_same_sizes(ours, theirs, "new text");
    // Only the font changes here, so a measurement kept from the previous text and font would
    // show.
    both([](QLabel &label) { label.setFont(ui_font(16)); });
    expect_same_sizes(ours, theirs, "new font");
    // Wrapping is turned on together with new text. The next step changes the text alone while
    // wrapping stays on.
    both([](QLabel &label) {
        label.setWordWrap(true);
        label.setText(QStringLiteral("A status long enough to wrap onto a second line when the window is narrow."));
    });
    expect_same_sizes(ours, theirs, "wrapping text");
    both([](QLabel &label) { label.setText(QStringLiteral("Shorter, and still wrapping.")); });
    expect_same_sizes(ours, theirs, "new wrapping text");
}
