#pragma once
#include <glm/vec4.hpp>
#include <string>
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
    // Continue is pressable only while there is a level to continue (greyed otherwise).
    void onFrame() override;

    void NewGame();
    // Nothing stored under the key: nothing is loaded and the title screen stays.
    void Continue();
    void Exit();

    static void reflect(plat::Reflector<MainMenu>& r);

private:
    static constexpr glm::vec4 kLabelColor{1, 1, 1, 1};
    static constexpr glm::vec4 kDisabledLabelColor{0.68f, 0.71f, 0.76f, 1};  // 4.5:1 on the greyed button

    // A scene name that this build can load; the last answer is kept (checked per frame).
    bool CanContinueTo(const std::string& scene);
    std::string _checkedScene;
    bool _checkedLoadable = false;
};
