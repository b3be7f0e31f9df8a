// Every one of the 16,777,216 colors: the properties of its tint and shade scale.
#include "colors/colors.h"
#include "tests/colors/scale_properties.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace colors;

namespace {

// Counts for one worker thread; each thread fills only its own Tally, and the main thread merges
// them after every join.
struct Tally {
    std::int64_t checked = 0;
    std::int64_t faults = 0;
    // At most the first 20 fault texts of this thread, though faults keeps counting past them.
    std::vector<std::string> first_faults;
    double closest = 1;   // the smallest ΔEOK between neighbouring steps of any scale
    Rgb closest_color;

    void add(const Rgb &c)
    {
        ++checked;
        // Starts at 1 so a scale that fails before any neighbours are measured leaves closest
        // unchanged.
        double d = 1;
        const std::string fault = scale_properties::scale_fault(c, &d);
        if (!fault.empty() && ++faults <= 20)
            first_faults.push_back(scale_properties::hex(c) + ": " + fault);
        if (d < closest) {
            closest = d;
            closest_color = c;
        }
    }
};

TEST(ScaleSweep, everyColorGivesAScaleWithItsProperties)
{
    // At least two workers, also when hardware_concurrency reports 0.
    const unsigned threads = std::max(2u, std::thread::hardware_concurrency());
    std::vector<Tally> tallies(threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([t, threads, &tallies] {
            // Thread t takes the red values t, t + threads and so on, so each red plane of 65,536
            // colors goes to exactly one thread.
            for (int r = int(t); r <= 255; r += int(threads))
                for (int g = 0; g <= 255; ++g)
                    for (int b = 0; b <= 255; ++b)
                        tallies[t].add({r, g, b});
        });
    for (std::thread &w : workers)
        w.join();

    Tally all;
    for (const Tally &t : tallies) {
        all.checked += t.checked;
        all.faults += t.faults;
        all.first_faults.insert(all.first_faults.end(), t.first_faults.begin(), t.first_faults.end());
        if (t.closest < all.closest) {
            all.closest = t.closest;
            all.closest_color = t.closest_color;
        }
    }
    std::printf("closest neighbouring steps of any scale: %.5f, in the scale of %s\n", all.closest,
                scale_properties::hex(all.closest_color).c_str());
    // 256 cubed: every color was checked once.
    EXPECT_EQ(all.checked, 16'777'216);
    EXPECT_EQ(all.faults, 0);
    for (const std::string &f : all.first_faults)
        ADD_FAILURE() << f;
}

}  // namespace
