/*
 * Resolves text paths to scene objects, components, fields and methods, then reads, writes or
 * calls what was found. get(), set() and call() all go through resolve(), which cuts the path into
 * object, component and members, uses object() to go down the scene, and records the result in a
 * Place. The words "time" and "settings" lead instead to two stateless views, whose types are
 * registered during static initialisation. A failure returns false or null with the reason in
 * `error`.
 */
#include "platform/world/ObjectPath.h"

#include <charconv>
#include <map>

#include "platform/core/Reflector.h"
#include "platform/store/UserSettings.h"
#include "platform/world/World.h"

namespace plat {
namespace {

// A function-local static is built on first use, so addRoot() works even when called from another
// file's static initialiser.
std::map<std::string, ObjectPath::RootFn>& roots() {
    static std::map<std::string, ObjectPath::RootFn> r;
    return r;
}

// A stand-in object whose reflected properties reach a process-wide service.
template <class View>
bool registerView(const char* typeName) {
    TypeInfo& info = TypeRegistry::add(typeName, typeid(View));
    Reflector<View> r(info);
    View::reflect(r);
    return true;
}

// The clock as a reflected thing, so `time.timeScale` reads and writes like any field.
struct TimeView {
    static void reflect(Reflector<TimeView>& r) {
        // A negative scale is stored as 0. The properties from frameTime on are given no setter,
        // so they can be read but not written.
        r.property("timeScale", [](TimeView&) { return World::current().clock().timeScale; },
                   [](TimeView&, float s) { World::current().clock().timeScale = s < 0 ? 0 : s; })
            .property("paused", [](TimeView&) { return World::current().clock().paused; },
                      [](TimeView&, bool on) { World::current().clock().paused = on; })
            .property("frameTime", [](TimeView&) { return World::current().clock().frameSeconds; })
            .property("time", [](TimeView&) { return float(World::current().clock().gameSeconds); })
            .property("unscaledTime", [](TimeView&) { return float(World::current().clock().unscaledSeconds); })
            .property("frameCount", [](TimeView&) { return int(World::current().clock().frameCount); });
    }
};
// The accessors ignore this object, but resolve() rejects a view with a null pointer, so an
// instance has to exist.
TimeView gTimeView;
// The value is not used; its initialiser is what puts the type in the registry.
const bool registeredTime = registerView<TimeView>("Time");

// The player's own settings, so that a script can start with the music off.
struct SettingsView {
    using U = UserSettings;
    static void reflect(Reflector<SettingsView>& r) {
        r.property("musicOn", [](SettingsView&) { return U::musicOn(); }, [](SettingsView&, bool v) { U::setMusicOn(v); })
            .property("soundVolume", [](SettingsView&) { return U::soundVolume(); },
                      [](SettingsView&, float v) { U::setSoundVolume(v); })
            .property("musicVolume", [](SettingsView&) { return U::musicVolume(); },
                      [](SettingsView&, float v) { U::setMusicVolume(v); })
            .property("vibration", [](SettingsView&) { return U::vibration(); },
                      [](SettingsView&, bool v) { U::setVibration(v); })
            .property("screenShake", [](SettingsView&) { return U::screenShake(); },
                      [](SettingsView&, bool v) { U::setScreenShake(v); });
    }
};
SettingsView gSettingsView;
const bool registeredSettings = registerView<SettingsView>("UserSettings");

// The digit check refuses signs, of which from_chars would accept a minus: "-1" fails here, while
// "007" gives 7.
bool parseIndex(const std::string& s, int& out) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    // An index past an int is refused here, not thrown out of the look-up.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// One object step: "Name", "Name[k]" or "#k" among `children`.
SceneObject* step(const std::vector<SceneObject*>& children, const std::string& part) {
    if (!part.empty() && part[0] == '#') {
        int k;
        // Counts the children as they stand, those being destroyed included, whereas the name form
        // skips them.
        if (!parseIndex(part.substr(1), k) || k >= static_cast<int>(children.size())) return nullptr;
        return children[k];
    }
    std::string name = part;
    int k = 0;
    if (auto open = part.find('['); open != std::string::npos && part.back() == ']') {
        name = part.substr(0, open);
        if (!parseIndex(part.substr(open + 1, part.size() - open - 2), k)) return nullptr;
    }
    for (SceneObject* c : children) {
        // k goes down only at live children with the right name: for "Orc[1]" among Orc, Elf, Orc,
        // the first Orc takes k from 1 to 0 and the third child is returned.
        if (c->name == name && !c->isDestroying() && k-- == 0) return c;
    }
    return nullptr;
}

std::vector<SceneObject*> childrenOf(const SceneObject& o) {
    std::vector<SceneObject*> v;
    for (Transform* t : o.transform().children()) v.push_back(&t->sceneObject());
    return v;
}

// Empty pieces are kept, which object() relies on: "/A/B" gives "", "A", "B". The pass at i ==
// s.size() closes the last piece, so an empty string gives one empty part.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool vectorPart(const Value& v, const std::string& part, Value& out) {
    int i = part == "x" ? 0 : part == "y" ? 1 : part == "z" ? 2 : part == "w" ? 3 : -1;
    if (i < 0) return false;
    // The index limits keep "z" of a vec2 and "w" of a vec3 from reading past the end; they count
    // as unknown parts.
    if (v.is<glm::vec2>() && i < 2) { out = v.as<glm::vec2>()[i]; return true; }
    if (v.is<glm::vec3>() && i < 3) { out = v.as<glm::vec3>()[i]; return true; }
    if (v.is<glm::vec4>()) { out = v.as<glm::vec4>()[i]; return true; }
    if (v.is<glm::quat>()) { out = v.as<glm::quat>()[i]; return true; }
    return false;
}

// Changes a copy and stores it back whole. There is no quaternion case, so a quaternion's parts
// can be read but not set.
bool setVectorPart(Value& v, const std::string& part, float f) {
    int i = part == "x" ? 0 : part == "y" ? 1 : part == "z" ? 2 : part == "w" ? 3 : -1;
    if (i < 0) return false;
    if (v.is<glm::vec2>() && i < 2) { auto a = v.as<glm::vec2>(); a[i] = f; v = a; return true; }
    if (v.is<glm::vec3>() && i < 3) { auto a = v.as<glm::vec3>(); a[i] = f; v = a; return true; }
    if (v.is<glm::vec4>()) { auto a = v.as<glm::vec4>(); a[i] = f; v = a; return true; }
    return false;
}

}  // namespace

// The name must include the '$', since object() looks up the whole first part. A name added twice
// keeps the later function.
void ObjectPath::addRoot(const std::string& name, RootFn fn) { roots()[name] = std::move(fn); }

SceneObject* ObjectPath::object(World& world, const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "empty path";
        return nullptr;
    }
    std::vector<std::string> parts = split(path, '/');
    SceneObject* cur = nullptr;
    size_t i = 0;
    if (path[0] == '/') {
        // The leading '/' makes parts[0] empty, so the scene root's name is parts[1].
        i = 1;
        if (parts.size() < 2 || parts[1].empty()) {
            error = "no object after '/'";
            return nullptr;
        }
        cur = step(world.roots(), parts[1]);
        if (!cur) {
            error = "no object \"" + parts[1] + "\" at the scene root";
            return nullptr;
        }
        i = 2;
    } else if (path[0] == '$') {
        auto it = roots().find(parts[0]);
        if (it == roots().end()) {
            error = "unknown root \"" + parts[0] + "\"";
            return nullptr;
        }
        // Asked again on each look-up, so the path follows the instance of the moment.
        cur = it->second();
        if (!cur) {
            error = parts[0] + " is not set (no instance yet)";
            return nullptr;
        }
        i = 1;
    } else {
        error = "a path starts with '/', '$', \"time\" or \"settings\"";
        return nullptr;
    }
    for (; i < parts.size(); ++i) {
        SceneObject* next = step(childrenOf(*cur), parts[i]);
        if (!next) {
            error = "\"" + cur->name + "\" has no child \"" + parts[i] + "\"";
            return nullptr;
        }
        cur = next;
    }
    return cur;
}

// Fills `place` as it goes: owner is the last object reached, field or method the last member
// found on it, value what was read there, and vectorParts the part taken from a vector value.
// get(), set() and call() then check that the place suits them.
bool ObjectPath::resolve(World& world, const std::string& path, Place& place, std::string& error) {
    place = Place{};
    // Split the object part from ":Component" and ".members".
    size_t end = path.find_first_of(":.");
    // "/A/B:C.f.x" gives "/A/B" and ":C.f.x". An object whose name holds ':' or '.' would be cut
    // here, so it is reached by "#k" instead.
    std::string objectPart = path.substr(0, end);
    std::string rest = end == std::string::npos ? "" : path.substr(end);
    ObjectView cur;
    if (objectPart == "time") {
        cur = ObjectView{TypeRegistry::find("Time"), &gTimeView};
    } else if (objectPart == "settings") {
        cur = ObjectView{TypeRegistry::find("UserSettings"), &gSettingsView};
    } else {
        SceneObject* obj = object(world, objectPart, error);
        if (!obj) return false;
        cur = ObjectView{obj->typeInfo(), static_cast<Object*>(obj)};
        if (!rest.empty() && rest[0] == ':') {
            size_t dot = rest.find('.');
            // ":C.f.x" has its dot at 2, so the type name is "C" and rest becomes ".f.x".
            std::string typeName = rest.substr(1, dot == std::string::npos ? std::string::npos : dot - 1);
            rest = dot == std::string::npos ? "" : rest.substr(dot);
            const TypeInfo* type = TypeRegistry::find(typeName);
            if (!type || !type->isObject()) {
                error = "unknown component type \"" + typeName + "\"";
                return false;
            }
            Component* c = obj->componentOfType(*type);
            if (!c) {
                error = "\"" + obj->name + "\" has no " + typeName;
                return false;
            }
            cur = ObjectView{c->typeInfo(), static_cast<Object*>(c)};
        }
    }
    place.owner = cur;
    // With no members after it, the object itself is the result.
    place.value = cur;
    if (rest.empty()) return true;
    // Also stops "time:X", since the two views take no component.
    if (rest[0] != '.') {
        error = "expected '.member' after the object";
        return false;
    }
    std::vector<std::string> members = split(rest.substr(1), '.');
    for (size_t i = 0; i < members.size(); ++i) {
        const std::string& m = members[i];
        // Past a plain value, a name can just be a vector part. With f as (1, 2, 3), ".f.x" leaves
        // field at f, adds "x" to vectorParts and makes value 1.
        if (!place.vectorParts.empty() || !place.value.is<ObjectView>()) {
            Value part;
            if (!vectorPart(place.value, m, part)) {
                error = "\"" + m + "\" is not a part of " + toText(place.value);
                return false;
            }
            place.vectorParts.push_back(m);
            place.value = part;
            continue;
        }
        ObjectView ov = place.value.as<ObjectView>();
        // A null reference partway along ends the path; the message names the member that held it.
        if (!ov.ptr || !ov.type) {
            error = "\"" + (i ? members[i - 1] : objectPart) + "\" is empty, so it has no \"" + m + "\"";
            return false;
        }
        place.owner = ov;
        place.field = ov.type->field(m);
        // A field hides a method of the same name.
        place.method = place.field ? nullptr : ov.type->method(m);
        if (!place.field && !place.method) {
            error = ov.type->name() + " has no member \"" + m + "\"";
            return false;
        }
        if (place.method) {
            if (i + 1 != members.size()) {
                error = "\"" + m + "\" is a method; nothing can follow it";
                return false;
            }
            return true;
        }
        place.value = place.field->get(ov.ptr);
    }
    return true;
}

bool ObjectPath::get(World& world, const std::string& path, Value& out, std::string& error) {
    Place p;
    if (!resolve(world, path, p, error)) return false;
    // A method without arguments is called in order to read it, so a get can have side effects.
    if (p.method) {
        if (p.method->arity != 0) {
            error = "method \"" + p.method->name + "\" needs arguments; use call";
            return false;
        }
        return p.method->call(p.owner.ptr, {}, out) || (error = "call failed", false);
    }
    out = p.value;
    return true;
}

bool ObjectPath::set(World& world, const std::string& path, const Value& v, std::string& error) {
    Place p;
    if (!resolve(world, path, p, error)) return false;
    // A bare object and a method both leave field null.
    if (!p.field) {
        error = "\"" + path + "\" is not a field";
        return false;
    }
    if (!p.field->set) {
        error = "\"" + p.field->name + "\" is read-only";
        return false;
    }
    Value toWrite = v;
    if (!p.vectorParts.empty()) {
        float f;
        if (!v.toFloat(f)) {
            error = "a vector part takes a number";
            return false;
        }
        if (p.vectorParts.size() != 1) {
            error = "only one vector part can be set";
            return false;
        }
        // Reads the whole vector again, because place.value now holds just the part. Setting y to
        // 5 in (1, 2, 3) writes back (1, 5, 3), so the field's setter receives a full vector.
        toWrite = p.field->get(p.owner.ptr);
        if (!setVectorPart(toWrite, p.vectorParts[0], f)) {
            error = "cannot set part \"" + p.vectorParts[0] + "\"";
            return false;
        }
    }
    // The setter can still refuse the value; `limit`, when there is one, tells the caller what the
    // field takes.
    if (!p.field->set(p.owner.ptr, toWrite)) {
        error = "value " + toText(v) + " does not fit \"" + p.field->name + "\"" +
                (p.field->limit.empty() ? "" : " (it takes " + p.field->limit + ")");
        return false;
    }
    return true;
}

bool ObjectPath::call(World& world, const std::string& path, const std::vector<Value>& args,
                      Value& result, std::string& error) {
    Place p;
    if (!resolve(world, path, p, error)) return false;
    if (!p.method) {
        error = "\"" + path + "\" is not a method";
        return false;
    }
    // Checked apart from the call, so that a wrong count and an argument that does not fit get
    // different messages.
    if (static_cast<int>(args.size()) != p.method->arity) {
        error = "\"" + p.method->name + "\" takes " + std::to_string(p.method->arity) + " argument(s)";
        return false;
    }
    if (!p.method->call(p.owner.ptr, args, result)) {
        error = "arguments do not fit \"" + p.method->name + "\"";
        return false;
    }
    return true;
}

}  // namespace plat
