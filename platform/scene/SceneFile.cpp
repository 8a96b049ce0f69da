/*
 * Builds live objects, records and single fields from JSON, checking each value against the
 * registered type information. Scene files go through three steps: all objects and components are
 * made first, with their field values only noted down; then the fields are set; last, required
 * references are checked. This order lets a reference point to an object that stands later in the
 * file. Faults inside the Builder are thrown as LoadError and turned back into a return value and
 * a message by the public functions, and a failed scene build also destroys the roots it made.
 */
#include "platform/scene/SceneFile.h"

#include "platform/scene/DataJson.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/core/Layers.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/SceneHost.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneLoading.h"

namespace plat {
using json = nlohmann::json;

namespace {

// Thrown by Builder::fail and caught in each public function that uses a Builder, so it does not
// leave this file.
struct LoadError {
    std::string text;
};

// A field value waiting until all objects of the file exist.
struct PendingField {
    Object* target;  // component or record holder
    void* self;
    const FieldInfo* field;
    // Points into the parsed document, which must stay alive and unchanged until the field has
    // been set.
    const json* value;
    std::string path;
};

// Looks only at the first character and the length, 7 for "#rrggbb" and 9 with alpha. Bad digits
// are left to parseColour, so they get a message about colours and not one about arrays.
bool isColour(const std::string& s) { return !s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9); }

// Reads two hex digits per channel and scales them to 0..1; without alpha digits the colour is
// opaque. "#ff8000" gives 255, 128 and 0, so about (1, 0.502, 0, 1). A bad digit clears ok, and
// the returned colour then means nothing.
glm::vec4 parseColour(const std::string& s, bool& ok) {
    auto hex = [&](size_t i) {
        unsigned v = 0;
        for (size_t k = i; k < i + 2; ++k) {
            char c = s[k];
            v *= 16;
            if (c >= '0' && c <= '9') v += c - '0';
            else if (c >= 'a' && c <= 'f') v += c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') v += c - 'A' + 10;
            else ok = false;
        }
        return v / 255.f;
    };
    ok = true;
    glm::vec4 c(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.f);
    return c;
}

// Holds the state of one load: the ids seen, the fields still to set and the components to check.
// A Builder serves one file, as ids count only within it.
class Builder {
public:
    Builder(SceneHost& w, SceneLoading& cache, std::string file) : world_(w), cache_(cache), file_(std::move(file)) {}

    // Does not return, so the code after a failed check can rely on what was checked. An empty
    // path, meaning the document itself, is shown as "/".
    void fail(const std::string& path, const std::string& what) {
        throw LoadError{file_ + ": " + (path.empty() ? "/" : path) + ": " + what};
    }

    std::vector<SceneObject*> buildFile(const json& doc) {
        if (!doc.is_object()) fail("", "the file must hold a JSON object with \"objects\"");
        for (auto& [k, v] : doc.items()) {
            if (k != "name" && k != "objects") fail("/" + k, "unknown key; expected \"name\" or \"objects\"");
        }
        auto it = doc.find("objects");
        if (it == doc.end() || !it->is_array()) fail("/objects", "missing array of objects");
        std::vector<SceneObject*> roots;
        for (size_t i = 0; i < it->size(); ++i) {
            roots.push_back(buildObject((*it)[i], nullptr, "/objects/" + std::to_string(i)));
        }
        return roots;
    }

    // Must run after buildFile, when ids_ is complete, and while the document still exists.
    void resolve() {
        for (auto& p : pending_) setField(p);
    }

    // Every component this file builds or overrides has its required references set.
    void checkRequired() {
        // Runs after the fields are set, since a reference counts as missing until then. A
        // component inside a template that this file does not override is not in built_ and is not
        // checked.
        for (const auto& [c, path] : built_) {
            // ownFields holds one class's fields, so the base types are walked to reach the
            // inherited ones.
            for (const TypeInfo* t = c->typeInfo(); t; t = t->base()) {
                for (const FieldInfo& f : t->ownFields()) {
                    // Fields without an isSet function are not required references.
                    if (!f.isSet || f.isSet(static_cast<Object*>(c))) continue;
                    fail(path + "/" + f.name, "\"" + c->typeInfo()->name() + "\" needs its reference \"" + f.name +
                                              "\" set: \"@id\" (an object of this file), \"@id:Type\" (a component on it) or a template path");
                }
            }
        }
    }

    // One field of a live component, as buildComponent and resolve set it.
    void setOne(Component& c, const std::string& name, const json& v, const std::string& path) {
        const TypeInfo* type = c.typeInfo();
        const FieldInfo* f = type ? type->field(name) : nullptr;
        if (!f || f->isProperty) fail(path, "\"" + (type ? type->name() : std::string("?")) + "\" has no field \"" + name + "\"");
        PendingField p{&c, static_cast<Object*>(&c), f, &v, path};
        setField(p);
    }

    // Kept apart from buildFile's own list, which is lost when an error is thrown halfway.
    std::vector<SceneObject*> created;  // every root made, for cleanup on failure

    // Turns one JSON value into a Value of the given kind, or fails with the path of the faulty
    // part. The kind is passed separately from the field so that a list can call this again for
    // its elements.
    Value valueFor(const FieldInfo& f, FieldKind kind, std::type_index refType, const json& v,
                   const std::string& path) {
        switch (kind) {
            case FieldKind::Bool:
                if (!v.is_boolean()) fail(path, "expected true or false");
                return v.get<bool>();
            case FieldKind::Int:
            // Enums are written as their number, not by name.
            case FieldKind::Enum:
                if (!v.is_number_integer()) fail(path, "expected a whole number");
                if (v.get<int64_t>() > INT32_MAX || v.get<int64_t>() < INT32_MIN) fail(path, "number out of range");
                return static_cast<int>(v.get<int64_t>());
            case FieldKind::Float: {
                if (!v.is_number()) fail(path, "expected a number");
                double d = v.get<double>();
                // Tested while still a double, because a value such as 1e39 has no place in a
                // float.
                if (!std::isfinite(d) || std::abs(d) > 3.4e38) fail(path, "number out of range");
                return static_cast<float>(d);
            }
            case FieldKind::String:
                if (!v.is_string()) fail(path, "expected a string");
                return v.get<std::string>();
            case FieldKind::Vec2:
            case FieldKind::Vec3:
            case FieldKind::Vec4:
            case FieldKind::Quat: {
                if (kind == FieldKind::Vec4 && v.is_string() && isColour(v.get<std::string>())) {
                    bool ok;
                    glm::vec4 c = parseColour(v.get<std::string>(), ok);
                    if (!ok) fail(path, "bad colour; write \"#rrggbb\" or \"#rrggbbaa\"");
                    return c;
                }
                size_t n = kind == FieldKind::Vec2 ? 2 : kind == FieldKind::Vec3 ? 3 : 4;
                // A rotation field takes either three Euler angles or the four numbers of a
                // quaternion, and the array's length decides which.
                bool euler = kind == FieldKind::Quat && v.is_array() && v.size() == 3;
                // Also keeps the loop below within the four floats of a.
                if (!v.is_array() || (v.size() != n && !euler)) {
                    fail(path, "expected an array of " + std::to_string(n) + " numbers");
                }
                float a[4] = {0, 0, 0, 0};
                for (size_t i = 0; i < v.size(); ++i) {
                    if (!v[i].is_number()) fail(path + "/" + std::to_string(i), "expected a number");
                    const double d = v[i].get<double>();
                    if (!std::isfinite(d) || std::abs(d) > 3.4028235e38)
                        fail(path + "/" + std::to_string(i), "number out of range");
                    a[i] = static_cast<float>(d);
                }
                if (kind == FieldKind::Vec2) return glm::vec2(a[0], a[1]);
                if (kind == FieldKind::Vec3) return glm::vec3(a[0], a[1], a[2]);
                if (kind == FieldKind::Vec4) return glm::vec4(a[0], a[1], a[2], a[3]);
                if (euler) return eulerToQuat({a[0], a[1], a[2]});
                // The file gives x, y, z, w, but glm's constructor takes w first: [0, 0, 0, 1] is
                // no rotation.
                const glm::quat q(a[3], a[0], a[1], a[2]);
                // A quaternion of length zero has no direction to normalise.
                if (!(glm::length(q) > 1e-6f)) fail(path, "a rotation needs a non-zero quaternion");
                // Files need not give unit length: [0, 0, 0, 2] becomes [0, 0, 0, 1].
                return glm::normalize(q);
            }
            case FieldKind::Ref:
                return refValue(refType, v, path);
            case FieldKind::Record: {
                if (v.is_null()) return RefValue{};
                if (!v.is_string()) fail(path, "expected the path of a record file, such as \"records/<name>.json\"");
                const TypeInfo* type = TypeRegistry::find(refType);
                if (!type) fail(path, "record type is not registered");
                std::string err;
                auto rec = cache_.loadRecord(v.get<std::string>(), *type, &err);
                if (!rec) fail(path, err);
                return RecordValue{v.get<std::string>(), rec, type};
            }
            case FieldKind::List: {
                if (!v.is_array()) fail(path, "expected an array");
                ValueList l;
                for (size_t i = 0; i < v.size(); ++i) {
                    // Elements share the field's refType, and each gets its index in the path, so
                    // an error names the exact element.
                    l.items.push_back(valueFor(f, f.elementKind, refType, v[i], path + "/" + std::to_string(i)));
                }
                return l;
            }
        }
        fail(path, "unsupported field");
        return {};
    }

private:
    // Finds the target of a reference: null clears it, a leading "@" looks in this file, and other
    // text is a template path. "@door:Mover" splits at the first colon into id "door" and type
    // "Mover" and yields that component; plain "@door" yields the object itself. Whether the
    // target suits the field is decided later by the field's set.
    Value refValue(std::type_index refType, const json& v, const std::string& path) {
        if (v.is_null()) return RefValue{};
        if (!v.is_string()) fail(path, "expected a reference \"@id\", \"@id:Type\" or a template path");
        std::string s = v.get<std::string>();
        Object* target = nullptr;
        if (!s.empty() && s[0] == '@') {
            std::string id = s.substr(1), type;
            if (auto colon = id.find(':'); colon != std::string::npos) {
                type = id.substr(colon + 1);
                id = id.substr(0, colon);
            }
            auto it = ids_.find(id);
            if (it == ids_.end()) fail(path, "no object with id \"" + id + "\" in this file");
            target = it->second;
            if (!type.empty()) {
                const TypeInfo* t = TypeRegistry::find(type);
                if (!t) fail(path, "unknown component type \"" + type + "\"");
                Component* c = it->second->componentOfType(*t);
                if (!c) fail(path, "object \"" + id + "\" has no " + type);
                target = c;
            }
        } else {
            std::string err;
            const SceneObject* t = cache_.loadTemplate(s, &err);
            if (!t) fail(path, err);
            // The template itself becomes the target; no instance is made. The cast is needed
            // because RefValue takes a non-const pointer, while the cache hands templates out as
            // const.
            target = const_cast<SceneObject*>(t);
        }
        return RefValue{target};
    }

    // Errors come in two stages: valueFor refuses JSON of the wrong shape, and the field's own set
    // refuses a well-formed value that it cannot take, such as one outside its limit.
    void setField(PendingField& p) {
        Value v = valueFor(*p.field, p.field->kind, p.field->refType, *p.value, p.path);
        if (!p.field->set(p.self, v)) {
            fail(p.path, "value does not fit field \"" + p.field->name + "\" (" +
                             (p.field->limit.empty() ? "wrong kind of object or value" : "it takes " + p.field->limit) + ")");
        }
    }

    // Makes one object and, by recursion, its children. A template is instantiated first and the
    // node's other keys are then laid over it, so keys left out keep the template's values.
    // Component fields are only queued here, while name, id, layer, tag and placement take effect
    // at once.
    SceneObject* buildObject(const json& node, Transform* parent, const std::string& path) {
        if (!node.is_object()) fail(path, "expected an object");
        static const char* keys[] = {"name", "id", "active", "layer", "tag", "position", "rotation",
                                     "scale", "components", "children", "template"};
        for (auto& [k, v] : node.items()) {
            // Unknown keys are errors, so a typing mistake cannot silently leave a default in
            // place.
            if (std::find(std::begin(keys), std::end(keys), k) == std::end(keys)) {
                fail(path + "/" + k, "unknown key; objects take name, id, active, layer, tag, position, rotation, scale, components, children, template");
            }
        }
        SceneObject* obj = nullptr;
        if (auto t = node.find("template"); t != node.end()) {
            if (!t->is_string()) fail(path + "/template", "expected a template path such as \"templates/<name>.json\"");
            std::string err;
            const SceneObject* tmpl = cache_.loadTemplate(t->get<std::string>(), &err);
            if (!tmpl) fail(path + "/template", err);
            obj = world_.instantiateGroup({tmpl}, true).front();
            if (parent) obj->transform().setParent(parent, false);
        } else {
            obj = world_.createTemplateObject("Object", parent);
        }
        // Noted before the remaining checks, so that a later failure still finds the object.
        // Children are not listed, as they hang below a root.
        if (!parent) created.push_back(obj);
        if (auto n = node.find("name"); n != node.end()) {
            if (!n->is_string()) fail(path + "/name", "expected a string");
            // With a template the name may be left out, and the object keeps the template's.
            obj->name = n->get<std::string>();
        } else if (!node.contains("template")) {
            fail(path, "missing \"name\"");
        }
        if (auto id = node.find("id"); id != node.end()) {
            if (!id->is_string()) fail(path + "/id", "expected a string");
            // A second use would silently redirect references to the later object.
            if (ids_.count(id->get<std::string>())) fail(path + "/id", "id used twice in this file");
            ids_[id->get<std::string>()] = obj;
        }
        if (auto a = node.find("active"); a != node.end()) {
            if (!a->is_boolean()) fail(path + "/active", "expected true or false");
            obj->setActive(a->get<bool>());
        }
        if (auto l = node.find("layer"); l != node.end()) {
            // A value that is not a string counts as an unknown layer and gets the same message.
            int layer = l->is_string() ? Layers::fromName(l->get<std::string>()) : -1;
            if (layer < 0) fail(path + "/layer", "unknown layer; use \"Default\" or a name of the project's \"layers\" in project.json");
            obj->layer = layer;
        }
        if (auto tg = node.find("tag"); tg != node.end()) {
            if (!tg->is_string()) fail(path + "/tag", "expected a string");
            obj->tag = tg->get<std::string>();
        }
        Transform& tr = obj->transform();
        static FieldInfo dummy;
        if (auto p = node.find("position"); p != node.end())
            tr.setLocalPosition(valueFor(dummy, FieldKind::Vec3, typeid(void), *p, path + "/position").as<glm::vec3>());
        if (auto r = node.find("rotation"); r != node.end()) {
            // Objects take three Euler angles only; the four-number form is for quaternion fields
            // of components.
            glm::vec3 e = valueFor(dummy, FieldKind::Vec3, typeid(void), *r, path + "/rotation").as<glm::vec3>();
            tr.setLocalRotation(eulerToQuat(e));
        }
        if (auto s = node.find("scale"); s != node.end())
            tr.setLocalScale(valueFor(dummy, FieldKind::Vec3, typeid(void), *s, path + "/scale").as<glm::vec3>());
        if (auto cs = node.find("components"); cs != node.end()) {
            if (!cs->is_array()) fail(path + "/components", "expected an array");
            for (size_t i = 0; i < cs->size(); ++i) {
                // With a template, an entry changes the component the template already has.
                buildComponent(*obj, (*cs)[i], path + "/components/" + std::to_string(i), node.contains("template"));
            }
        }
        if (auto ch = node.find("children"); ch != node.end()) {
            if (!ch->is_array()) fail(path + "/children", "expected an array");
            for (size_t i = 0; i < ch->size(); ++i) {
                // Children listed beside a template are added to the instance, not matched with
                // the template's own children.
                buildObject((*ch)[i], &obj->transform(), path + "/children/" + std::to_string(i));
            }
        }
        return obj;
    }

    // Finds or adds the component and queues its fields for resolve. Field names are checked right
    // away, their values later.
    void buildComponent(SceneObject& obj, const json& node, const std::string& path, bool overriding) {
        if (!node.is_object()) fail(path, "expected an object with \"type\"");
        auto t = node.find("type");
        if (t == node.end() || !t->is_string()) fail(path + "/type", "missing component type");
        const TypeInfo* type = TypeRegistry::find(t->get<std::string>());
        if (!type || !type->isComponent()) {
            fail(path + "/type", "unknown component type \"" + t->get<std::string>() + "\"");
        }
        Component* c = nullptr;
        // The object already has its Transform, so an entry of that type sets fields on it and
        // never adds a second one.
        if (type->name() == "Transform") c = &obj.transform();
        else if (overriding) c = obj.componentOfType(*type);
        // Reached for a plain object and also for an override whose type the template lacks, which
        // thus adds a component.
        if (!c) c = obj.addComponent(*type);
        built_.push_back({c, path});
        for (auto& [k, v] : node.items()) {
            if (k == "type") continue;
            const FieldInfo* f = type->field(k);
            if (!f || f->isProperty) {
                fail(path + "/" + k, "\"" + type->name() + "\" has no field \"" + k + "\"");
            }
            // The component is converted to Object* before it becomes a void*, as checkRequired
            // does too; set and isSet must receive the same address. json keeps object keys
            // sorted, so fields are set in that order and not as written in the file.
            pending_.push_back({c, static_cast<Object*>(c), f, &v, path + "/" + k});
        }
    }

    SceneHost& world_;
    SceneLoading& cache_;
    std::string file_;
    std::unordered_map<std::string, SceneObject*> ids_;
    std::vector<PendingField> pending_;
    std::vector<std::pair<Component*, std::string>> built_;  // with their JSON paths
};

}  // namespace

// On success roots holds the file's top-level objects in file order; on failure they are destroyed
// again and roots is empty once building had begun.
bool SceneFile::build(SceneHost& world, SceneLoading& cache, const std::string& path,
                      std::vector<SceneObject*>& roots, std::string& error) {
    std::string text, why;
    if (!Assets::readText(path, text, why)) {
        error = path + ": " + (why.empty() ? "file not found under " + Assets::root() + " (check the name)" : why);
        return false;
    }
    // Declared before the Builder and kept until the end, because the pending fields point into
    // it.
    json doc;
    if (!DataJson::parse(text, doc, why)) {
        error = path + ": " + why;
        return false;
    }
    Builder b(world, cache, path);
    try {
        roots = b.buildFile(doc);
        b.resolve();
        b.checkRequired();
    } catch (const LoadError& e) {
        // Uses b.created, because roots is assigned only when buildFile returns normally.
        for (SceneObject* o : b.created) world.destroyImmediate(o);
        roots.clear();
        error = e.text;
        return false;
    }
    return true;
}

// Reads a record file whose "type" must be exactly the name of the type asked for. Fields are set
// at once, without a pending step, since a record holds no objects to refer to; an "@id" reference
// therefore always fails here, while template paths and other records work. On an error the
// half-filled record is dropped.
std::shared_ptr<void> SceneFile::loadRecord(SceneLoading& cache, const std::string& path,
                                            const TypeInfo& type, std::string& error) {
    std::string text, why;
    if (!Assets::readText(path, text, why)) {
        error = path + ": " + (why.empty() ? "record file not found under " + Assets::root() : why);
        return nullptr;
    }
    json doc;
    if (!DataJson::parse(text, doc, why)) {
        error = path + ": " + why;
        return nullptr;
    }
    if (!doc.is_object()) {
        error = path + ": not a JSON object (a record is {\"type\": ..., fields})";
        return nullptr;
    }
    auto t = doc.find("type");
    if (t == doc.end() || !t->is_string() || t->get<std::string>() != type.name()) {
        error = path + ": /type: expected \"" + type.name() + "\"";
        return nullptr;
    }
    std::shared_ptr<void> rec = type.createRecord();
    Builder b(cache.host(), cache, path);
    try {
        for (auto& [k, v] : doc.items()) {
            if (k == "type") continue;
            const FieldInfo* f = type.field(k);
            if (!f || f->isProperty) b.fail("/" + k, "\"" + type.name() + "\" has no field \"" + k + "\"");
            Value val = b.valueFor(*f, f->kind, f->refType, v, "/" + k);
            // Records pass their own address to set, where components pass their Object base.
            if (!f->set(rec.get(), val))
                b.fail("/" + k, "value does not fit the field" + (f->limit.empty() ? "" : " (it takes " + f->limit + ")"));
        }
    } catch (const LoadError& e) {
        error = e.text;
        return nullptr;
    }
    return rec;
}

// Changes one field of a live component from a piece of JSON, so a string must come with its
// quotes. The source only labels the error messages; no file is read for it.
bool SceneFile::setField(SceneHost& world, SceneLoading& cache, Component& component, const std::string& fieldName,
                         const std::string& jsonText, const std::string& source, std::string& error) {
    const std::string path = "/components/" + (component.typeInfo() ? component.typeInfo()->name() : "?") + "/" + fieldName;
    json v;
    std::string why;
    if (!DataJson::parse(jsonText, v, why)) {
        error = source + ": " + path + ": " + why;
        return false;
    }
    // Lives for this one call and knows no ids, so "@id" references are refused.
    Builder b(world, cache, source);
    try {
        b.setOne(component, fieldName, v, path);
    } catch (const LoadError& e) {
        error = e.text;
        return false;
    }
    return true;
}

}  // namespace plat
