// Every one of the 16,777,216 colors: its text forms, HSV, harmonies, ink and achromatopsia.
#include "colors/colors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using namespace colors;

namespace {

// Runs every 24-bit color through the hex, rgb, hsl and oklch writers and readers, the HSV round
// trip, each harmony, the achromatopsia simulation and the ink choice. Faults are counted rather
// than stopping at the first one. Two threads each take half of the red range and write only to
// their own Tally, so the two threads share no state until the main thread joins and sums them.
// Each Tally counts every fault but keeps the text of only the first twenty, which the test then
// reports. The totals confirm that all 16,777,216 colors were visited.
struct Tally {
    std::int64_t checked = 0;
    std::int64_t white_ink = 0;
    std::int64_t faults = 0;
    std::vector<std::string> first_faults;   // the first few, for the report

    void fault(const Rgb &c, const std::string &what)
    {
        // The count grows for every fault while the stored messages stop at 20, so a widespread
        // failure cannot fill memory with millions of strings.
        if (++faults <= 20)
            first_faults.push_back(rgb_hex(c).toStdString() + ": " + what);
    }
};

// Where the color itself stands in each kind of harmony, in the order of HARMONY_KINDS.
constexpr int SELF_POSITION[] = {1, 0, 0, 0, 0, 2};

void sweep(int red_first, int red_last, Tally &tally)
{
    // The prefix match catches a hue written as 360.00 even when parse_color would still read that
    // text back to the same color.
    const QString hue_360 = QStringLiteral("hsl(360.00");
    for (int r = red_first; r <= red_last; ++r) {
        for (int g = 0; g <= 255; ++g) {
            for (int b = 0; b <= 255; ++b) {
                const Rgb c{r, g, b};
                ++tally.checked;
                // A ValueError from any reader counts as one fault and skips the remaining text
                // checks for that color; the checks after the catch still run.
                try {
                    if (parse_color(rgb_hex(c)) != c)
                        tally.fault(c, "HEX text");
                    if (parse_color(rgb_text(c)) != c)
                        tally.fault(c, "RGB text");
                    const QString hsl = hsl_text(c);
                    if (parse_color(hsl) != c)
                        tally.fault(c, "HSL text " + hsl.toStdString());
                    if (hsl.startsWith(hue_360))
                        tally.fault(c, "HSL hue reads 360.00");
                    const QString oklch = oklch_text(c);
                    bool outside = false;
                    // A color written from sRGB must read back exactly and must not be flagged as
                    // outside the gamut.
                    if (parse_oklch(oklch, &outside) != c || outside)
                        tally.fault(c, "OKLCH text " + oklch.toStdString());
                } catch (const ValueError &e) {
                    tally.fault(c, std::string("refused: ") + e.what());
                }
                const Rgb gray = simulate_vision(c, Vision::achromatopsia);
                if (gray.r != gray.g || gray.g != gray.b)
                    tally.fault(c, "achromatopsia gives no gray");
                // HSV works on channels scaled to 0..1, and to_rgb brings the result back to
                // integers, so any drift in the conversion shows up as a changed channel.
                const Hsv hsv = rgb_to_hsv(r / 255.0, g / 255.0, b / 255.0);
                if (to_rgb(hsv_to_rgb(hsv.h, hsv.s, hsv.v)) != c)
                    tally.fault(c, "HSV round trip");
                for (int k = 0; k < HARMONY_KINDS.size(); ++k) {
                    // In the first kind the input is the middle of three colors; in the last kind,
                    // the five-step ladder, it sits at index 2.
                    if (harmony(c, HARMONY_KINDS[k])[size_t(SELF_POSITION[k])] != c)
                        tally.fault(c, "harmony " + HARMONY_KINDS[k].toStdString());
                }
                if (ink(c) == QLatin1String("#FFFFFF"))
                    ++tally.white_ink;
            }
        }
    }
}

TEST(ExhaustiveSweep, everyColorRoundTripsAndKeepsItsPlace)
{
    Tally low, high;
    // The worker takes red 0–127 and this thread takes 128–255; join comes before any total is
    // read.
    std::thread worker(sweep, 0, 127, std::ref(low));
    sweep(128, 255, high);
    worker.join();

    EXPECT_EQ(low.checked + high.checked, 16'777'216);
    EXPECT_EQ(low.faults + high.faults, 0);
    for (const Tally *t : {&low, &high})
        for (const std::string &f : t->first_faults)
            ADD_FAILURE() << f;
    EXPECT_EQ(low.white_ink + high.white_ink, 5'966'007);
}

}  // namespace
