#include "ui/UserView.h"

#include <algorithm>
#include <string>

#include "platform/core/Reflector.h"

void UserView::UpdateProgress(float value) {
    value = std::clamp(value, 0.f, 1.f);
    if (value == curValue) return;  // steady experience costs nothing
    curValue = value;
    // The bar shows the new fraction at once; the 0.2 s ease waits for the tweening layer.
    if (fillImage) fillImage->fillAmount = value;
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
