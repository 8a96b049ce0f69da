#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/Button.h"

// The title screen's three buttons: new game (erase everything, start "Level1"), continue
// (the scene stored under SaveManager's `scenename`), exit (quit). The listeners are added
// on the first frame; the buttons need none of their own.
class MainMenu : public plat::Behaviour {
public:
    static constexpr const char* kFirstLevel = "Level1";
    static constexpr size_t kButtonCount = 3;

    std::vector<plat::Ref<plat::Button>> buttons;  // new game, continue, exit, in this order

    void onFirstFrame() override;

    void NewGame();
    // Nothing stored under the key: nothing is loaded and the title screen stays.
    void Continue();
    void Exit();

    static void reflect(plat::Reflector<MainMenu>& r);
};
