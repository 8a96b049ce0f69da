/*
 * Builds the pulse tween once, on the first frame, and afterwards only plays or pauses it.
 */
#include "ui/BtnEffect.h"

#include "platform/core/Reflector.h"

void BtnEffect::onFirstFrame() {
    const glm::vec3 target = transform().localScale() + glm::vec3(i, i, i);
    tweener = plat::Tween::scale(transform(), target, kPulseSeconds).setLoops(-1, plat::LoopType::Yoyo);
    tweener.play();
}

void BtnEffect::onEnable() {
    // The tween is empty until onFirstFrame has run, so an earlier enable does nothing.
    if (tweener) tweener.play();
}

void BtnEffect::onDisable() {
    if (tweener) tweener.pause();
}

void BtnEffect::reflect(plat::Reflector<BtnEffect>& r) {
    r.field("i", &BtnEffect::i).field("tweener", &BtnEffect::tweener);
}

static const bool registered = plat::registerComponent<BtnEffect>("BtnEffect");
