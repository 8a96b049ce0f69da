/*
 * Sets agent speed, destination and the animator's "speed" together, so that movement and
 * animation agree in each state of a melee enemy.
 */
#include "enemies/MeleeChase.h"

void MeleeChase::Chase(plat::NavAgent& agent, plat::Animator& anim, const MeleeTuning& t,
                       const glm::vec3& to) {
    agent.speed = t.chaseSpeed;
    anim.setFloat("speed", 1);
    agent.setDestination(to);
}

void MeleeChase::BeginStrike(plat::Behaviour& kind, plat::NavAgent& agent, plat::Animator& anim,
                             const MeleeTuning& t) {
    agent.speed = t.standSpeed;
    // Without this timer nothing here would end the strike; Stand() is the same stop without it.
    kind.callLater("startagain", t.strikePause);
    anim.setFloat("speed", 0);
}

void MeleeChase::Stand(plat::NavAgent& agent, plat::Animator& anim, const MeleeTuning& t) {
    agent.speed = t.standSpeed;
    anim.setFloat("speed", 0);
}
