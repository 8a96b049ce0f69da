#include "levels/Transpoint.h"

#include "levels/LevelManager.h"
#include "platform/audio/Sound.h"
#include "platform/core/Reflector.h"

void Transpoint::onContactBegin(plat::Collider&) {
    LevelManager* flow = LevelManager::Instance();
    if (!flow || !flow->open || next) return;
    next = true;
    plat::Sound::play("level_passed");
    flow->next();
}

void Transpoint::reflect(plat::Reflector<Transpoint>& r) { r.field("next", &Transpoint::next); }

static const bool registered = plat::registerComponent<Transpoint>("Transpoint");
