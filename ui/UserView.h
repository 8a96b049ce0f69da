#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// The experience bar and the level text of the HUD.
class UserView : public plat::Behaviour {
public:
    static constexpr float kFillSeconds = 0.2f;  // game time of the bar's ease to a new value

    plat::Ref<plat::Image> fillImage;
    plat::Ref<plat::Text> lvText;

    // Eases the bar to a progress fraction (clamped to [0, 1]) over kFillSeconds with the
    // default easing; an unchanged value starts nothing.
    void UpdateProgress(float value);
    // "Lv." and the level.
    void UpdateLvText(int lv);
    static void reflect(plat::Reflector<UserView>& r);

private:
    float curValue = 0;  // last fraction shown
};
