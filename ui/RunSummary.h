#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace plat {
class Text;
}

// The "All eight levels cleared" screen: after the final exit it shows the time played, the
// levels and the cards taken over the game's restart at Level1, for kSeconds or until a
// tap after kMinSeconds (the same tap starts the new game). It survives the scene load it
// is shown across and then removes itself. The run's counts start at the first level started
// in this session and again after each final exit. Presentation only.
class RunSummary : public plat::Behaviour {
public:
    static constexpr float kSeconds = 6;      // unscaled seconds on screen at most
    static constexpr float kMinSeconds = 1;   // a tap closes it only after this long

    // Counting the run: a level began, a card was taken.
    static void LevelStarted();
    static void CardTaken();
    static int cardsTaken();
    // Unscaled seconds since the run's first level began (0 before it).
    static double secondsPlayed();
    // Shows the screen for `levels` levels cleared and starts counting a new run.
    static void Show(int levels);

    // "12:05" (minutes may pass 59: "75:00").
    static void FormatTime(double seconds, char (&out)[16]);

    float shownFor = 0;  // unscaled seconds on screen

    void onAfterFrame() override;
    static void reflect(plat::Reflector<RunSummary>& r);
};
