#pragma once
#include <memory>
#include <string>
#include <vector>

namespace plat {

class SceneHost;
class Component;
class SceneObject;
class TypeInfo;
class SceneLoading;
struct FieldInfo;

// Builds the objects of one scene or template file in template space (no hook runs).
// Refused files leave nothing behind and give one message: file, JSON path, what to fix.
class SceneFile {
public:
    // The roots of a scene file ("objects"), or empty with `error` set.
    static bool build(SceneHost& world, SceneLoading& cache, const std::string& path,
                      std::vector<SceneObject*>& roots, std::string& error);
    // A record asset: {"type": "RecordType", field: value, ...}.
    static std::shared_ptr<void> loadRecord(SceneLoading& cache, const std::string& path,
                                            const TypeInfo& type, std::string& error);
    // Sets one field of a live component from JSON text exactly as a scene file sets it
    // ("5", "[1, 2, 3]", "\"#ff8800\"", "\"templates/Arrow.json\"", null), for tools
    // that edit a running game. A value a scene file would refuse is refused with the scene
    // file's message, `source` (such as "inspector") standing for the file and the path
    // naming the field; nothing is changed then. "@id" references name nothing here.
    static bool setField(SceneHost& world, SceneLoading& cache, Component& component, const std::string& fieldName,
                         const std::string& jsonText, const std::string& source, std::string& error);
};

}  // namespace plat
