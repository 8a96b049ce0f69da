/*
 * Puts six enemy component types behind one set of callables, so a parameterised test can drive
 * any of them without naming its class. kindOf fills the callables for one type, and each call
 * looks the component up on the enemy object it is given. The flags, stats and animator come back
 * as references, so tests can change the enemy as well as read it. Two helpers at the end reach
 * component fields by name through reflection.
 */
#pragma once
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "platform/core/TypeInfo.h"
#include "platform/core/Value.h"

#include "enemies/Archer.h"
#include "enemies/Boss1.h"
#include "enemies/Boss2.h"
#include "enemies/Boss3.h"
#include "enemies/Ninja.h"
#include "enemies/ThunderMaster.h"

namespace test {

// One enemy kind seen through what every kind shares, so one table can test all six.
struct Kind {
    // Also the file name of the template, so it must match a file under templates/.
    std::string name;
    std::function<void(plat::SceneObject& enemy, plat::SceneObject& other)> hit;
    // This and the accessors below use the component without a null check, so the object passed in
    // must carry the component of this kind.
    std::function<bool&(plat::SceneObject&)> isDie;
    std::function<bool&(plat::SceneObject&)> fire, isFire, poisoning, isPoi;
    std::function<CharacterState&(plat::SceneObject&)> cs;
    std::function<plat::Animator&(plat::SceneObject&)> anim;
    std::function<std::optional<glm::vec3>(plat::SceneObject&)> forceDir;  // none: not recorded
    std::string templatePath() const { return "templates/" + name + ".json"; }
};

inline void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

// The lambdas capture nothing, since the type is fixed by K. A Kind can therefore be copied into
// test tables and used with any world.
template <class K>
Kind kindOf(const char* name) {
    Kind k;
    k.name = name;
    k.hit = [](plat::SceneObject& e, plat::SceneObject& other) {
        K& c = *e.component<K>();
        // Only the ninja's Hit takes a contact point, and the other object's position is passed
        // for it. This has to be if constexpr, because the branch not taken would not compile for
        // K.
        if constexpr (std::is_same_v<K, Ninja>) {
            c.Hit(other, other.transform().position());
        } else {
            c.Hit(other);
        }
    };
    k.isDie = [](plat::SceneObject& e) -> bool& { return e.component<K>()->isDie; };
    k.fire = [](plat::SceneObject& e) -> bool& { return e.component<K>()->fire; };
    k.isFire = [](plat::SceneObject& e) -> bool& { return e.component<K>()->isFire; };
    k.poisoning = [](plat::SceneObject& e) -> bool& { return e.component<K>()->poisoning; };
    k.isPoi = [](plat::SceneObject& e) -> bool& { return e.component<K>()->isPoi; };
    k.cs = [](plat::SceneObject& e) -> CharacterState& { return *e.component<K>()->cs; };
    k.anim = [](plat::SceneObject& e) -> plat::Animator& { return *e.component<K>()->anim; };
    k.forceDir = [](plat::SceneObject& e) -> std::optional<glm::vec3> {
        // Asks at compile time whether K has a forceDir member at all. A kind without one gives an
        // empty result instead of a compile error.
        if constexpr (requires { e.component<K>()->forceDir; }) return e.component<K>()->forceDir;
        return std::nullopt;
    };
    return k;
}

inline Kind ninja() { return kindOf<Ninja>("Ninja"); }
inline Kind boss1() { return kindOf<Boss1>("Boss1"); }
inline Kind boss2() { return kindOf<Boss2>("Boss2"); }
inline Kind archer() { return kindOf<Archer>("Archer"); }
inline Kind thunderMaster() { return kindOf<ThunderMaster>("ThunderMaster"); }
inline Kind boss3() { return kindOf<Boss3>("Boss3"); }

}  // namespace test

namespace test {

// A reflected field of a component by its game name (private run-time state included).
template <class V>
V fieldOf(const plat::Component& c, const char* name) {
    const plat::FieldInfo* f = c.typeInfo()->field(name);
    EXPECT_TRUE(f) << name;
    // A missing field is recorded as a failure and gives false or 0, so the test goes on without
    // using a null pointer.
    V out{};
    if (!f) return out;
    // get takes a non-const object, hence the cast; the component is only read here.
    const plat::Value v = f->get(const_cast<plat::Object*>(static_cast<const plat::Object*>(&c)));
    // Anything but bool goes through toFloat, so V must be bool or a type that toFloat can write
    // to.
    if constexpr (std::is_same_v<V, bool>) v.toBool(out);
    else v.toFloat(out);
    return out;
}
// ASSERT_TRUE leaves only this function, not the calling test. With an unknown name the component
// stays unchanged and the test runs on with the failure recorded.
template <class V>
void setField(plat::Component& c, const char* name, V value) {
    const plat::FieldInfo* f = c.typeInfo()->field(name);
    ASSERT_TRUE(f) << name;
    f->set(static_cast<plat::Object*>(&c), plat::Value(value));
}

}  // namespace test
