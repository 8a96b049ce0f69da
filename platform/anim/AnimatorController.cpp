/*
 * Turns the JSON text of an animator controller into a checked AnimatorController in which names
 * have become indices. A reader walks the document section by section, appends to the controller's
 * lists and throws at the first problem; parse() catches that and hands back null plus a message.
 * Sections are read so that each name lookup finds its target list already filled: parameters and
 * states first, then the default state and transitions. A last pass merges the track paths of all
 * clips into one bone list and gives every state a table parallel to it.
 */
#include "platform/anim/AnimatorController.h"
#include "platform/scene/AssetCache.h"
#include "platform/scene/DataJson.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/core/TypeInfo.h"
#include "platform/scene/Assets.h"

namespace plat {
using json = nlohmann::json;

namespace {

// Carries the finished message from any depth of the reader up to parse(), which is the one place
// that catches it. It does not derive from std::exception, so a catch of that type would miss it.
struct ControllerError {
    std::string text;
};

// Fills one controller from one document. It appends to the controller's lists without clearing
// them, so it has to start from a freshly constructed one, and after a throw that controller is
// half filled and must be dropped.
class ControllerReader {
public:
    ControllerReader(std::string file, AnimatorController& c) : file_(std::move(file)), c_(c) {}

    // Being noreturn is what lets the callers go on using a value right after its check. The path
    // is built up by the callers as they descend, giving for example "a.json: /states/0/name:
    // missing".
    [[noreturn]] void fail(const std::string& path, const std::string& what) const {
        throw ControllerError{file_ + ": " + (path.empty() ? "/" : path) + ": " + what};
    }

    // The order of the sections matters: the default state and the transitions are resolved
    // through findState(), and conditions through findParameter(), so both lists must be complete
    // before those are read.
    void read(const json& doc) {
        if (!doc.is_object()) fail("", "a controller file holds one JSON object with \"states\"");
        for (auto& [k, v] : doc.items()) {
            if (k != "parameters" && k != "states" && k != "transitions" && k != "defaultState" && k != "name") {
                fail("/" + k, "unknown key; a controller takes parameters, states, transitions, defaultState");
            }
        }
        if (auto p = doc.find("parameters"); p != doc.end()) {
            if (!p->is_array()) fail("/parameters", "expected an array");
            for (size_t i = 0; i < p->size(); ++i) readParameter((*p)[i], "/parameters/" + std::to_string(i));
        }
        // At least one state is required, which keeps the initial defaultState of 0 a valid index
        // when the file names none: the first state in the file is then the default.
        auto s = doc.find("states");
        if (s == doc.end() || !s->is_array() || s->empty()) fail("/states", "expected an array of at least one state");
        for (size_t i = 0; i < s->size(); ++i) readState((*s)[i], "/states/" + std::to_string(i));
        if (auto d = doc.find("defaultState"); d != doc.end()) {
            if (!d->is_string()) fail("/defaultState", "expected a state name");
            c_.defaultState = c_.findState(d->get<std::string>());
            if (c_.defaultState < 0) fail("/defaultState", "no state \"" + d->get<std::string>() + "\"");
        }
        if (auto t = doc.find("transitions"); t != doc.end()) {
            if (!t->is_array()) fail("/transitions", "expected an array");
            for (size_t i = 0; i < t->size(); ++i) readTransition((*t)[i], "/transitions/" + std::to_string(i));
        }
        // Runs last because the bone list needs the clips of all states, and because it stores one
        // table per state that has to match the final length of that list.
        collectBones();
    }

private:
    // The kind is tested first, since get<double>() on a non-number would throw a JSON library
    // exception that parse() does not catch. The limit of 1e9 in either direction is inclusive and
    // applies to every number read through here, before narrowing to float.
    float number(const json& v, const std::string& path) const {
        if (!v.is_number() || !std::isfinite(v.get<double>()) || std::abs(v.get<double>()) > 1e9) {
            fail(path, "expected a finite number");
        }
        return v.get<float>();
    }

    // Returns a reference into the document, not a copy. It stays valid while parse() holds the
    // document, so anything kept in the controller has to be copied out of it.
    const std::string& string(const json& v, const std::string& path) const {
        if (!v.is_string()) fail(path, "expected a string");
        return v.get_ref<const std::string&>();
    }

    // Refuses misspelt optional keys, which would otherwise leave a default in force unnoticed:
    // "durations" on a transition fails here instead of giving a fade of 0. Callers check that the
    // node is an object first.
    void onlyKeys(const json& node, const std::string& path, std::initializer_list<const char*> keys,
                  const char* what) const {
        for (auto& [k, v] : node.items()) {
            bool known = false;
            for (const char* key : keys) known = known || k == key;
            if (!known) fail(path + "/" + k, std::string("unknown key; ") + what);
        }
    }

    void readParameter(const json& node, const std::string& path) {
        if (!node.is_object()) fail(path, "expected {\"name\", \"type\"}");
        onlyKeys(node, path, {"name", "type", "default"}, "a parameter takes name, type, default");
        AnimatorParameter p;
        if (!node.contains("name")) fail(path + "/name", "missing");
        p.name = string(node["name"], path + "/name");
        if (p.name.empty()) fail(path + "/name", "must not be empty");
        // The parameter under construction is not in the list yet, so this search sees only those
        // declared earlier in the file.
        if (c_.findParameter(p.name) >= 0) fail(path + "/name", "\"" + p.name + "\" is declared twice");
        p.id = Animator::paramId(p.name);
        // Two different names can give the same id. findParameterById() returns the first match,
        // so the second parameter could never be reached by id; refusing the file keeps ids
        // unique.
        if (c_.findParameterById(p.id) >= 0) fail(path + "/name", "\"" + p.name + "\" hashes like another parameter; rename it");
        if (!node.contains("type")) fail(path + "/type", "missing; one of float, int, bool, trigger");
        const std::string& type = string(node["type"], path + "/type");
        if (type == "float") p.type = ParameterType::Float;
        else if (type == "int") p.type = ParameterType::Int;
        else if (type == "bool") p.type = ParameterType::Bool;
        else if (type == "trigger") p.type = ParameterType::Trigger;
        else fail(path + "/type", "unknown type \"" + type + "\"; one of float, int, bool, trigger");
        // The type has to be known by now, because it decides which JSON kind is accepted and
        // which of the default fields is filled. The fields of the other types keep their initial
        // values.
        if (auto d = node.find("default"); d != node.end()) {
            const std::string dp = path + "/default";
            switch (p.type) {
                case ParameterType::Float: p.defaultFloat = number(*d, dp); break;
                case ParameterType::Int:
                    if (!d->is_number_integer()) fail(dp, "expected a whole number");
                    p.defaultInt = d->get<int>();
                    break;
                case ParameterType::Bool:
                    if (!d->is_boolean()) fail(dp, "expected true or false");
                    p.defaultBool = d->get<bool>();
                    break;
                case ParameterType::Trigger: fail(dp, "a trigger starts unset; remove \"default\"");
            }
        }
        c_.parameters.push_back(std::move(p));
    }

    void readState(const json& node, const std::string& path) {
        if (!node.is_object()) fail(path, "expected an object with \"name\"");
        onlyKeys(node, path, {"name", "tag", "clip", "speed", "loop", "length", "behaviours"},
                 "a state takes name, tag, clip, speed, loop, length, behaviours");
        AnimatorStateDef s;
        if (!node.contains("name")) fail(path + "/name", "missing");
        s.name = string(node["name"], path + "/name");
        if (s.name.empty()) fail(path + "/name", "must not be empty");
        if (c_.findState(s.name) >= 0) fail(path + "/name", "state \"" + s.name + "\" is declared twice");
        if (auto t = node.find("tag"); t != node.end()) s.tag = string(*t, path + "/tag");
        // Read before "length" and "loop", as the clip supplies both values. "loop" may override
        // the clip's setting further down, whereas "length" next to a clip is refused so that
        // clipLength always matches the clip.
        if (auto cl = node.find("clip"); cl != node.end()) {
            std::string error;
            s.clip = AnimationClip::load(string(*cl, path + "/clip"), error);
            if (!s.clip) fail(path + "/clip", "unknown clip: " + error);
            s.clipLength = s.clip->length;
            s.loop = s.clip->loop;
            if (node.contains("length")) fail(path + "/length", "a state with a clip takes the clip's length");
        }
        if (auto l = node.find("length"); l != node.end()) {
            // Zero is refused as well as negatives, so clipLength is usable as a divisor when
            // times are normalised.
            s.clipLength = number(*l, path + "/length");
            if (s.clipLength <= 0) fail(path + "/length", "must be above 0 seconds");
        }
        if (auto sp = node.find("speed"); sp != node.end()) {
            s.speed = number(*sp, path + "/speed");
            // Zero is allowed: AnimatorStateDef::length() then falls back to clipLength instead of
            // dividing by it. With a clip of 2 seconds, speed 0.5 gives a length of 4 seconds and
            // speed 0 gives 2.
            if (s.speed < 0) fail(path + "/speed", "must be 0 or more (clips do not play backwards)");
        }
        if (auto lo = node.find("loop"); lo != node.end()) {
            if (!lo->is_boolean()) fail(path + "/loop", "expected true or false");
            s.loop = lo->get<bool>();
        }
        if (auto b = node.find("behaviours"); b != node.end()) {
            if (!b->is_array()) fail(path + "/behaviours", "expected an array of {\"type\": ...}");
            for (size_t i = 0; i < b->size(); ++i) {
                s.behaviours.push_back(readBehaviour((*b)[i], path + "/behaviours/" + std::to_string(i)));
            }
        }
        c_.states.push_back(std::move(s));
    }

    // Resolves the type and its fields to pointers and converts the values now, so a wrong name or
    // kind is reported with its JSON path at load time. The stored pointers refer to the
    // registered type and its field descriptions, which have to outlive the controller.
    BehaviourDef readBehaviour(const json& node, const std::string& path) const {
        if (!node.is_object() || !node.contains("type")) fail(path + "/type", "missing behaviour type");
        const std::string& typeName = string(node["type"], path + "/type");
        BehaviourDef def;
        // Finds only types that have been registered by the time the controller is read.
        def.type = StateBehaviour::findType(typeName);
        if (!def.type) fail(path + "/type", "unknown behaviour type \"" + typeName + "\" (is it registered?)");
        for (auto& [k, v] : node.items()) {
            if (k == "type") continue;
            const FieldInfo* f = def.type->info->field(k);
            // Properties and fields without a setter are refused just like unknown names, so every
            // field kept in the definition has a setter to apply it with.
            if (!f || f->isProperty || !f->set) fail(path + "/" + k, "\"" + typeName + "\" has no field \"" + k + "\"");
            def.fields.emplace_back(f, fieldValue(*f, f->kind, v, path + "/" + k));
        }
        return def;
    }

    // The kinds a behaviour's field can take in a controller file (no references).
    Value fieldValue(const FieldInfo& f, FieldKind kind, const json& v, const std::string& path) const {
        // Switches on the kind passed in rather than on f.kind, because the elements of a list
        // come through here again with f.elementKind.
        switch (kind) {
            case FieldKind::Bool:
                if (!v.is_boolean()) fail(path, "expected true or false");
                return v.get<bool>();
            case FieldKind::Int:
            case FieldKind::Enum:
                // The range is compared in 64 bits before narrowing, so 3000000000 is refused
                // instead of wrapping to a negative int. Enum values are given as numbers, not
                // names, and are not checked against the enum's members.
                if (!v.is_number_integer() || v.get<int64_t>() > INT32_MAX || v.get<int64_t>() < INT32_MIN) {
                    fail(path, "expected a whole number");
                }
                return v.get<int>();
            case FieldKind::Float: return number(v, path);
            case FieldKind::String: return string(v, path);
            case FieldKind::Vec2:
            case FieldKind::Vec3:
            case FieldKind::Vec4: {
                // The array must have exactly as many numbers as the vector has components; a Vec3
                // given as [1, 2] is refused, not padded with 0.
                size_t n = kind == FieldKind::Vec2 ? 2 : kind == FieldKind::Vec3 ? 3 : 4;
                if (!v.is_array() || v.size() != n) fail(path, "expected an array of " + std::to_string(n) + " numbers");
                float a[4] = {0, 0, 0, 0};
                for (size_t i = 0; i < n; ++i) a[i] = number(v[i], path + "/" + std::to_string(i));
                if (n == 2) return glm::vec2(a[0], a[1]);
                if (n == 3) return glm::vec3(a[0], a[1], a[2]);
                return glm::vec4(a[0], a[1], a[2], a[3]);
            }
            case FieldKind::List: {
                if (!v.is_array()) fail(path, "expected an array");
                ValueList l;
                for (size_t i = 0; i < v.size(); ++i) {
                    // Each element is checked under its own path, so a bad third entry of "points"
                    // is reported at ".../points/2".
                    l.items.push_back(fieldValue(f, f.elementKind, v[i], path + "/" + std::to_string(i)));
                }
                return l;
            }
            default: fail(path, "fields of this kind cannot be set from a controller file");
        }
    }

    // Depends on all states having been read. The index stays valid afterwards because states are
    // only ever appended, never reordered or removed.
    int stateIndex(const json& v, const std::string& path) const {
        const std::string& name = string(v, path);
        int i = c_.findState(name);
        if (i < 0) fail(path, "no state \"" + name + "\"");
        return i;
    }

    void readTransition(const json& node, const std::string& path) {
        if (!node.is_object()) fail(path, "expected an object with \"from\" and \"to\"");
        onlyKeys(node, path, {"from", "to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"},
                 "a transition takes from, to, conditions, exitTime, duration, offset, canTransitionToSelf");
        StateTransition t;
        if (!node.contains("from")) fail(path + "/from", "missing; a state name or \"*\" for any state");
        if (!node.contains("to")) fail(path + "/to", "missing");
        // Comparing a non-string with "*" is simply false, so a number here goes on to
        // stateIndex() and is reported as a wrong kind. The wildcard is tested before the names,
        // so a state called "*" cannot be addressed as a source.
        t.from = node["from"] == "*" ? -1 : stateIndex(node["from"], path + "/from");
        t.to = stateIndex(node["to"], path + "/to");
        // The presence of the key is what switches the exit time on, even at 0. There is no upper
        // limit, so values above 1 are accepted.
        if (auto e = node.find("exitTime"); e != node.end()) {
            t.hasExitTime = true;
            t.exitTime = number(*e, path + "/exitTime");
            if (t.exitTime < 0) fail(path + "/exitTime", "must be 0 or more (normalised time)");
        }
        if (auto d = node.find("duration"); d != node.end()) {
            t.duration = number(*d, path + "/duration");
            if (t.duration < 0) fail(path + "/duration", "must be 0 or more (a fraction of the source state's length)");
        }
        if (auto o = node.find("offset"); o != node.end()) {
            t.offset = number(*o, path + "/offset");
            if (t.offset < 0 || t.offset > 1) fail(path + "/offset", "must lie within 0 and 1 (normalised time)");
        }
        if (auto s = node.find("canTransitionToSelf"); s != node.end()) {
            if (!s->is_boolean()) fail(path + "/canTransitionToSelf", "expected true or false");
            t.canTransitionToSelf = s->get<bool>();
        }
        if (auto cs = node.find("conditions"); cs != node.end()) {
            if (!cs->is_array()) fail(path + "/conditions", "expected an array");
            for (size_t i = 0; i < cs->size(); ++i) {
                t.conditions.push_back(readCondition((*cs)[i], path + "/conditions/" + std::to_string(i)));
            }
        }
        // An explicit "exitTime" of 0 passes this test, as does a single condition without any
        // exit time.
        if (t.conditions.empty() && !t.hasExitTime) {
            fail(path, "a transition without conditions needs an \"exitTime\", or it would fire every frame");
        }
        // Taken before the push_back below, so it is the position this transition is about to get.
        // The source state, or the any-state list, stores that number and thereby keeps its
        // transitions in file order.
        int index = static_cast<int>(c_.transitions.size());
        if (t.from < 0) c_.anyStateTransitions.push_back(index);
        else c_.states[t.from].transitions.push_back(index);
        c_.transitions.push_back(std::move(t));
    }

    TransitionCondition readCondition(const json& node, const std::string& path) const {
        if (!node.is_object()) fail(path, "expected {\"parameter\", \"mode\", \"threshold\"}");
        onlyKeys(node, path, {"parameter", "mode", "threshold"}, "a condition takes parameter, mode, threshold");
        TransitionCondition c;
        if (!node.contains("parameter")) fail(path + "/parameter", "missing");
        const std::string& name = string(node["parameter"], path + "/parameter");
        // Stored as an index into the parameter list, which is complete and no longer changes once
        // transitions are being read.
        c.parameter = c_.findParameter(name);
        if (c.parameter < 0) fail(path + "/parameter", "no parameter \"" + name + "\"; declare it under \"parameters\"");
        const ParameterType type = c_.parameters[c.parameter].type;
        // A trigger condition may leave "mode" out, since one mode alone fits that type. A mode
        // given in the file replaces this and is checked like any other.
        std::string mode = type == ParameterType::Trigger ? "trigger" : "";
        if (auto m = node.find("mode"); m != node.end()) mode = string(*m, path + "/mode");
        static const std::pair<const char*, ConditionMode> modes[] = {
            {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
            {"equals", ConditionMode::Equals},   {"notEquals", ConditionMode::NotEquals},
            {"true", ConditionMode::True},       {"false", ConditionMode::False},
            {"trigger", ConditionMode::Trigger}};
        bool found = false;
        for (auto& [n, m] : modes) {
            if (mode == n) {
                c.mode = m;
                found = true;
            }
        }
        if (!found) fail(path + "/mode", "unknown mode \"" + mode + "\"; one of greater, less, equals, notEquals, true, false, trigger");
        // A known mode can still be wrong for the parameter: "greater" on a bool and "equals" on a
        // float are both refused here.
        bool fits = false;
        switch (type) {
            case ParameterType::Float: fits = c.mode == ConditionMode::Greater || c.mode == ConditionMode::Less; break;
            case ParameterType::Int:
                fits = c.mode == ConditionMode::Greater || c.mode == ConditionMode::Less ||
                       c.mode == ConditionMode::Equals || c.mode == ConditionMode::NotEquals;
                break;
            case ParameterType::Bool: fits = c.mode == ConditionMode::True || c.mode == ConditionMode::False; break;
            case ParameterType::Trigger: fits = c.mode == ConditionMode::Trigger; break;
        }
        if (!fits) fail(path + "/mode", "mode \"" + mode + "\" does not apply to parameter \"" + name + "\" of its type");
        bool numeric = type == ParameterType::Float || type == ParameterType::Int;
        // Required for float and int, forbidden for bool and trigger. For an int parameter 2.5 is
        // refused, though the accepted value is stored as a float like the others.
        if (auto th = node.find("threshold"); th != node.end()) {
            if (!numeric) fail(path + "/threshold", "only float and int conditions take a threshold");
            if (type == ParameterType::Int && !th->is_number_integer()) fail(path + "/threshold", "expected a whole number");
            c.threshold = number(*th, path + "/threshold");
        } else if (numeric) {
            fail(path + "/threshold", "missing; the value to compare \"" + name + "\" with");
        }
        return c;
    }

    // Works in two passes, because the tables can only be sized once the merged list is complete.
    // With clip A moving hip and arm, and clip B moving arm and head, the bones become hip, arm,
    // head; A's table is then (hip, arm, null) and B's (null, arm, head).
    void collectBones() {
        for (const AnimatorStateDef& s : c_.states) {
            if (!s.clip) continue;
            for (const ClipTrack& t : s.clip->tracks) {
                if (std::find(c_.bones.begin(), c_.bones.end(), t.path) == c_.bones.end()) c_.bones.push_back(t.path);
            }
        }
        for (AnimatorStateDef& s : c_.states) {
            // States without a clip get a full table of nulls too, so a bone index is valid for
            // every state without asking whether it has a clip.
            s.boneTracks.assign(c_.bones.size(), nullptr);
            if (!s.clip) continue;
            for (const ClipTrack& t : s.clip->tracks) {
                size_t b = std::find(c_.bones.begin(), c_.bones.end(), t.path) - c_.bones.begin();
                // Points into the clip's own track list, which the state's shared pointer to the
                // clip keeps alive. If a clip holds two tracks with the same path, the later one
                // wins.
                s.boneTracks[b] = &t;
            }
        }
    }

    std::string file_;
    // Owned by parse(); the lookups made while reading go through this same half-built controller.
    AnimatorController& c_;
};

}  // namespace

// An exact, case-sensitive match by linear search. Returns -1 when absent, which must be checked
// before use as an index; in StateTransition::from the same number means any state.
int AnimatorController::findState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::findParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// The reader refuses colliding ids, so in a parsed controller at most one parameter can match.
int AnimatorController::findParameterById(int id) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

// Reports every refusal the same way: null, with `error` starting with the file name. On success
// `error` is left untouched, so callers should test the returned pointer and not the text.
std::shared_ptr<AnimatorController> AnimatorController::parse(const std::string& text, const std::string& file,
                                                              std::string& error) {
    json doc;
    std::string why;
    if (!DataJson::parse(text, doc, why)) {
        error = file + ": " + why;
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    c->file = file;
    // On a throw the partly filled controller is released with `c`, so callers never see one that
    // failed a check.
    try {
        ControllerReader(file, *c).read(doc);
    } catch (const ControllerError& e) {
        error = e.text;
        return nullptr;
    }
    return c;
}

std::shared_ptr<const AnimatorController> AnimatorController::load(const std::string& path, std::string& error) {
    return loadCachedAsset<AnimatorController>(path, "controller", error);
}

}  // namespace plat
