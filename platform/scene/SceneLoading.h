#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat {

class SceneHost;
class SceneObject;
class TypeInfo;

// Scene loading by name (assets/scenes/NAME.json), and the caches of templates and records.
class SceneLoading {
public:
    explicit SceneLoading(SceneHost& host);
    ~SceneLoading();

    // Begins a load; it completes at the end of a later frame. The old scene runs until then.
    void loadAsync(const std::string& name);
    // Replaces the scene at once (start-up, tests). False with `error` when refused; the
    // current scene is then left as it was.
    bool loadNow(const std::string& name, std::string* error = nullptr);
    bool isLoading() const { return !pending_.empty(); }
    const std::string& activeName() const { return active_; }
    // Scenes made active so far, a reload of the same scene included (the soak's watchdog).
    uint64_t loadsCompleted() const { return loads_; }
    // The message of the last refused load, for the executable and the scenario runner.
    const std::string& lastError() const { return lastError_; }

    // Cached; a template is shared and never written. Null with `error` when refused.
    const SceneObject* loadTemplate(const std::string& path, std::string* error = nullptr);
    std::shared_ptr<void> loadRecord(const std::string& path, const TypeInfo& type,
                                     std::string* error = nullptr);

    // Called by World at the end of a frame; true when a load completed.
    bool completeDueLoad();

    SceneHost& host() const { return host_; }
    // The running world's scene loading (one world at a time).
    static SceneLoading& current();

private:
    bool replaceScene(const std::string& name, std::string* error);

    SceneHost& host_;
    std::string active_;
    std::string pending_;
    uint64_t pendingFrame_ = 0;
    uint64_t loads_ = 0;
    std::string lastError_;
    std::unordered_map<std::string, const SceneObject*> templates_;
    std::unordered_map<std::string, std::shared_ptr<void>> records_;
    std::vector<std::string> loadingTemplates_;  // to refuse a template that contains itself
};

// The engine calls game code uses.
void loadSceneAsync(const std::string& name);
std::string activeSceneName();

}  // namespace plat
