#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "platform/core/Value.h"

namespace plat {

class World;
class SceneObject;

// Paths into the running world, as scenario scripts and tools write them:
//   /Level/Crate[1]/#0        objects from the scene root ([k]: k-th sibling of that name,
//                             #k: k-th child whatever its name, from 0)
//   $player, $game, ...       named roots registered by the game
//   time                      the world's clock
//   settings                  the player's own settings (UserSettings)
// then optionally ":Component", then ".member" steps through fields, properties,
// references and vector parts (.x .y .z .w), ending at a value or a method.
class ObjectPath {
public:
    using RootFn = std::function<SceneObject*()>;
    static void addRoot(const std::string& name, RootFn fn);

    struct Place {
        ObjectView owner;                       // what the last member belongs to
        const FieldInfo* field = nullptr;       // the last member, when a field/property
        const MethodInfo* method = nullptr;     // the last member, when a method
        std::vector<std::string> vectorParts;   // trailing .x/.y/... inside the field's value
        Value value;                            // the value read at the end of the path
    };

    // False with `error` when any step does not exist.
    static bool resolve(World& world, const std::string& path, Place& place, std::string& error);
    static bool get(World& world, const std::string& path, Value& out, std::string& error);
    static bool set(World& world, const std::string& path, const Value& v, std::string& error);
    static bool call(World& world, const std::string& path, const std::vector<Value>& args,
                     Value& result, std::string& error);
    // The object of an object path (no ':' or '.'), or null.
    static SceneObject* object(World& world, const std::string& path, std::string& error);
};

}  // namespace plat
