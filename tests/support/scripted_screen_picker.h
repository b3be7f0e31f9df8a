// Picking from the screen as a test scripts it.
#pragma once

#include "hueloft/platform/screen_picker.h"

#include <vector>

// Scripted outcomes for tests: each pick is recorded and waits until answer() hands it
// the next queued outcome (a failure when the queue is empty).
class ScriptedScreenPicker final : public ScreenPicker {
public:
    void pick(QWidget *, Done done) override
    {
        ++picks;
        pending = std::move(done);
    }
    // Ends the pick under way with the next outcome; false when no pick is under way.
    bool answer()
    {
        if (!pending)
            return false;
        ScreenPick next = ScreenPick::failed();
        if (!outcomes.empty()) {
            next = outcomes.front();
            outcomes.erase(outcomes.begin());
        }
        Done done = std::move(pending);
        pending = nullptr;
        done(next);
        return true;
    }
    std::vector<ScreenPick> outcomes;
    int picks = 0;
    Done pending;
};
