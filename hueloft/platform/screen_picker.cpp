// The choice of screen picker at run time.
#include "hueloft/platform/screen_picker.h"

#include <QObject>
#include <QTimer>

namespace {

// Where no screen can be read (the offscreen platform, for one): every pick fails.
class UnavailableScreenPicker final : public ScreenPicker {
public:
    void pick(QWidget *, Done done) override
    {
        QTimer::singleShot(0, &guard, [done = std::move(done)] { done(ScreenPick::failed()); });
    }

private:
    QObject guard;  // drops an answer still queued when the picker goes away
};

}  // namespace

std::unique_ptr<ScreenPicker> make_screen_picker() { return std::make_unique<UnavailableScreenPicker>(); }
