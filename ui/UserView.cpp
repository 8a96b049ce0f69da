/*
 * Pushes a progress fraction and a level into two optional UI widgets, and registers the component
 * with its reflected members during static initialization.
 */
#include "ui/UserView.h"

#include <algorithm>
#include <string>

#include "platform/core/Reflector.h"
#include "platform/tween/Tween.h"

void UserView::UpdateProgress(float value) {
    // Clamping before the comparison makes 1.2 after 1.0 count as unchanged.
    value = std::clamp(value, 0.f, 1.f);
    if (value == curValue) return;  // steady experience costs nothing
    // Holds the target, not the eased amount, so a repeat call mid-ease does not restart the
    // tween.
    curValue = value;
    if (fillImage) plat::Tween::fillAmount(*fillImage, value, kFillSeconds);
}

void UserView::UpdateLvText(int lv) {
    if (lvText) lvText->text = "Lv." + std::to_string(lv);
}

void UserView::reflect(plat::Reflector<UserView>& r) {
    r.field("fillImage", &UserView::fillImage)
        .field("lvText", &UserView::lvText)
        .field("curValue", &UserView::curValue)
        .method("UpdateProgress", &UserView::UpdateProgress)
        .method("UpdateLvText", &UserView::UpdateLvText);
}

static const bool registered = plat::registerComponent<UserView>("UserView");
