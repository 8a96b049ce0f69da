/*
 * Ends a run when the hero touches the final exit of an open level: it shows the run summary, then
 * has the LevelManager restart from the first scene.
 */
#include "levels/TranspointOne.h"

#include "levels/LevelManager.h"
#include "levels/Transpoint.h"
#include "platform/audio/Sound.h"
#include "platform/core/Reflector.h"
#include "ui/RunSummary.h"

void TranspointOne::onContactBegin(plat::Collider& other) {
    LevelManager* flow = LevelManager::Instance();
    if (!flow || !flow->open || next || !Transpoint::IsHero(other)) return;
    next = true;
    plat::Sound::play("level_passed");
    // Comes before reStart, which erases the preference store at once.
    RunSummary::Show(int(flow->level.size()));
    flow->reStart();
}

void TranspointOne::reflect(plat::Reflector<TranspointOne>& r) { r.field("next", &TranspointOne::next); }

static const bool registered = plat::registerComponent<TranspointOne>("TranspointOne");
