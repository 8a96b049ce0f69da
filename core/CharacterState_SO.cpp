/*
 * Lists the same stats twice for two readers: jsonFields hands out pointers to one record's live
 * members for its JSON form, while reflect gives member pointers that fit any record of the type.
 * outOfRange checks values after a save is read, and it looks at level alone. A new saved stat has
 * to go into both lists, with kFieldCount raised to match, or the JSON and reflected forms drift
 * apart.
 */
#include "core/CharacterState_SO.h"

#include "platform/core/Reflector.h"

#include <string>

// The rows point into this very object, so they are usable only while it lives and stays at the
// same address.
std::array<plat::RecordJson::Field, CharacterState_SO::kFieldCount> CharacterState_SO::jsonFields() {
    return {{{"maxHp", &maxHp},
             {"hp", &hp},
             {"maxExp", &maxExp},
             {"exp", &exp},
             {"level", &level},
             {"def", &def},
             {"attack", &attack},
             {"speedUp", &speedUp},
             {"speed", &speed},
             {"fireBall", &fireBall},
             {"thunderBall", &thunderBall},
             {"fireBallDam", &fireBallDam},
             {"poiBallDam", &poiBallDam},
             {"thunderBallDam", &thunderBallDam},
             {"shield", &shield},
             {"hpUp", &hpUp},
             {"hZ", &hZ},
             {"invincibility", &invincibility},
             {"poiBall", &poiBall},
             {"attack1", &attack1},
             {"jianqi", &jianqi},
             {"bloodthirstyv", &bloodthirstyv},
             {"bloodthirstyValue", &bloodthirstyValue},
             {"sprintDis", &sprintDis},
             {"damBody", &damBody},
             {"damBodyTime", &damBodyTime},
             {"coolingTime", &coolingTime}}};
}

std::string CharacterState_SO::outOfRange() const {
    // Both ends are allowed: 0 and 1000000 pass, while -1 returns "/level: -1 is outside 0 …
    // 1000000".
    if (level < 0 || level > kMaxLevel)
        return "/level: " + std::to_string(level) + " is outside 0 … " + std::to_string(kMaxLevel);
    return {};
}

void CharacterState_SO::reflect(plat::Reflector<CharacterState_SO>& r) {
    using S = CharacterState_SO;
    // The lower limit 0 of level is written out here and again in outOfRange, so change both
    // together. name appears here although jsonFields leaves it out.
    r.field("maxHp", &S::maxHp)
        .field("hp", &S::hp)
        .field("maxExp", &S::maxExp)
        .field("exp", &S::exp)
        .field("level", &S::level, 0, kMaxLevel)
        .field("def", &S::def)
        .field("attack", &S::attack)
        .field("speedUp", &S::speedUp)
        .field("speed", &S::speed)
        .field("fireBall", &S::fireBall)
        .field("thunderBall", &S::thunderBall)
        .field("fireBallDam", &S::fireBallDam)
        .field("poiBallDam", &S::poiBallDam)
        .field("thunderBallDam", &S::thunderBallDam)
        .field("shield", &S::shield)
        .field("hpUp", &S::hpUp)
        .field("hZ", &S::hZ)
        .field("invincibility", &S::invincibility)
        .field("poiBall", &S::poiBall)
        .field("attack1", &S::attack1)
        .field("jianqi", &S::jianqi)
        .field("bloodthirstyv", &S::bloodthirstyv)
        .field("bloodthirstyValue", &S::bloodthirstyValue)
        .field("sprintDis", &S::sprintDis)
        .field("damBody", &S::damBody)
        .field("damBodyTime", &S::damBodyTime)
        .field("coolingTime", &S::coolingTime)
        .field("name", &S::name);
}

static const bool registered = plat::registerRecord<CharacterState_SO>("CharacterState_SO");
