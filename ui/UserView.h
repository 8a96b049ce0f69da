#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// The experience bar and the level text of the HUD.
class UserView : public plat::Behaviour {
public:
    plat::Ref<plat::Image> fillImage;
    plat::Ref<plat::Text> lvText;

    // Shows a progress fraction (clamped to [0, 1]); an unchanged value does nothing.
    void UpdateProgress(float value);
    // "Lv." and the level.
    void UpdateLvText(int lv);
    static void reflect(plat::Reflector<UserView>& r);

private:
    float curValue = 0;  // last fraction shown
};
