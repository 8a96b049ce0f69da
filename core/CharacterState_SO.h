#pragma once
#include <array>
#include <string>

#include "platform/store/RecordJson.h"

namespace plat {
template <class T>
class Reflector;
}

// A character's numbers and skill flags: the template made in records/*.json, shared and
// never written, and each CharacterState's working copy of it. The 27 stat fields are in the
// order of the saved JSON form; every starting value comes from the template file (the
// zeros below only keep an unset field defined).
struct CharacterState_SO {
    float maxHp = 0;              // upper bound of hp, divisor of the health bars
    float hp = 0;                 // current health; dead at 0 or below; kept in -1 ... maxHp
    float maxExp = 0;             // experience needed for one level
    float exp = 0;                // experience towards the next level
    int level = 0;                // character level [Limit: 0 … kMaxLevel]
    float def = 0;                // subtracted from every incoming damage
    float attack = 0;             // damage of one weapon hit
    bool speedUp = false;         // movement speed comes from `speed`
    float speed = 0;              // movement speed factor while speedUp is set
    bool fireBall = false;        // fire ball shown around the player
    bool thunderBall = false;     // thunder ball shown around the player
    float fireBallDam = 0;        // damage per burn tick the player inflicts
    float poiBallDam = 0;         // damage per poison tick the player inflicts
    float thunderBallDam = 0;     // damage of one thunder-ball hit
    bool shield = false;          // shield shown around the player
    bool hpUp = false;            // healing visual shown
    bool hZ = false;              // periodic invincibility active
    bool invincibility = false;   // DoDamage changes nothing
    bool poiBall = false;         // poison ball shown around the player
    bool attack1 = false;         // the tap attack plays the second attack animation
    bool jianqi = false;          // each attack launches a sword wave
    bool bloodthirstyv = false;   // each enemy death heals the player
    float bloodthirstyValue = 0;  // health regained per enemy death
    float sprintDis = 0;          // length factor of the attack dash
    bool damBody = false;         // while set, coolingTime does not count down
    float damBodyTime = 0;        // seconds left of the body-enlargement skill
    float coolingTime = 0;        // seconds left of the body skill's cool-down

    // Not a stat and never saved: the record's name. A template gets it from its file;
    // a working copy is named after its template (see CharacterState::MakeWorkingRecord),
    // and that name is the preference key the player's record is saved under.
    std::string name;

    // Highest level: levelling stops there, and a record or save naming more is refused, so
    // the counter can never wrap (an hour of autoplay reaches a few hundred).
    static constexpr int kMaxLevel = 1'000'000;

    static constexpr size_t kFieldCount = 27;
    // The 27 stats bound to this record's members, in the saved order, named as the members.
    std::array<plat::RecordJson::Field, kFieldCount> jsonFields();

    // Empty, or the JSON path and the limit of the first value a read save may not hold.
    std::string outOfRange() const;

    static void reflect(plat::Reflector<CharacterState_SO>& r);
};
