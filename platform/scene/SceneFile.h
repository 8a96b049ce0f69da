#pragma once
#include <memory>
#include <string>
#include <vector>

namespace plat {

class SceneHost;
class SceneObject;
class TypeInfo;
class SceneLoading;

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
};

}  // namespace plat
