/*
 * Replaces the running scene by name, at once or on a later frame, and caches templates and
 * records by path. Both ways of loading meet in replaceScene(), which builds the new objects
 * before it unloads the old ones, so a refused file leaves the current scene running. Template and
 * record lookups answer from their maps first and store only successes, so a refused path is read
 * again on the next request.
 */
#include "platform/scene/SceneLoading.h"

#include <algorithm>
#include <cassert>

#include "platform/core/SceneObject.h"
#include "platform/scene/SceneHost.h"
#include "platform/scene/SceneFile.h"
#include "platform/services/Log.h"

namespace plat {

namespace {
SceneLoading* gCurrentLoading = nullptr;
}  // namespace

SceneLoading::SceneLoading(SceneHost& host) : host_(host) { gCurrentLoading = this; }

SceneLoading& SceneLoading::current() {
    assert(gCurrentLoading && "no world is running");
    return *gCurrentLoading;
}
SceneLoading::~SceneLoading() {
    // A newer instance may have taken over the pointer; it must then stay current.
    if (gCurrentLoading == this) gCurrentLoading = nullptr;
}

void SceneLoading::loadAsync(const std::string& name) {
    if (!pending_.empty()) return;  // one load at a time; the first one asked for wins
    pending_ = name;
    // Asked for between frames, the next frame counts as the asking one.
    pendingFrame_ = host_.frameCount() + (host_.inFrame() ? 0 : 1);
}

bool SceneLoading::completeDueLoad() {
    // With frameCount() at 10, a request inside a frame stores 10 and is due at 11; one made
    // between frames stores 11 and is due at 12.
    if (pending_.empty() || host_.frameCount() <= pendingFrame_) return false;
    std::string name = std::move(pending_);
    // Emptied before the replacement, so a refused load is not retried and a loadAsync() made
    // during it is accepted.
    pending_.clear();
    std::string error;
    if (!replaceScene(name, &error)) {
        Log::error("scene load refused: " + error);
        return false;
    }
    return true;
}

bool SceneLoading::loadNow(const std::string& name, std::string* error) {
    std::string err;
    bool ok = replaceScene(name, &err);
    if (!ok && error) *error = err;
    if (ok) {
        host_.flushDestroys();
        host_.sceneActivated();
    }
    return ok;
}

bool SceneLoading::replaceScene(const std::string& name, std::string* error) {
    if (name.empty() || name.find_first_of("/\\.") != std::string::npos) {
        lastError_ = "scene name \"" + name + "\" is not a plain name such as \"Level1\"";
        if (error) *error = lastError_;
        return false;
    }
    std::vector<SceneObject*> staged;
    std::string err;
    if (!SceneFile::build(host_, *this, "scenes/" + name + ".json", staged, err)) {
        lastError_ = err;
        if (error) *error = err;
        return false;
    }
    // The old scene goes, except what survives loads.
    host_.unloadScene();
    // Name and count change before activation, so code that runs during it already sees the new
    // scene's.
    active_ = name;
    ++loads_;
    host_.activateCopies(staged);
    return true;
}

const SceneObject* SceneLoading::loadTemplate(const std::string& path, std::string* error) {
    if (auto it = templates_.find(path); it != templates_.end()) return it->second;
    // The list holds the paths being built now: if A needs B and B asks for A, it holds A and B,
    // and A is refused.
    if (std::find(loadingTemplates_.begin(), loadingTemplates_.end(), path) != loadingTemplates_.end()) {
        if (error) *error = path + ": template contains itself";
        return nullptr;
    }
    loadingTemplates_.push_back(path);
    std::vector<SceneObject*> roots;
    std::string err;
    bool ok = SceneFile::build(host_, *this, path, roots, err);
    loadingTemplates_.pop_back();
    // The build succeeded, so its roots exist and have to be destroyed here; zero roots give the
    // same error.
    if (ok && roots.size() != 1) {
        for (SceneObject* r : roots) host_.destroyImmediate(r);
        ok = false;
        err = path + ": /objects: a template holds exactly one root object";
    }
    if (!ok) {
        if (error) *error = err;
        return nullptr;
    }
    templates_[path] = roots.front();
    return roots.front();
}

std::shared_ptr<void> SceneLoading::loadRecord(const std::string& path, const TypeInfo& type,
                                               std::string* error) {
    if (auto it = records_.find(path); it != records_.end()) return it->second;
    std::string err;
    auto rec = SceneFile::loadRecord(*this, path, type, err);
    if (!rec) {
        if (error) *error = err;
        return nullptr;
    }
    records_[path] = rec;
    return rec;
}

void loadSceneAsync(const std::string& name) { SceneLoading::current().loadAsync(name); }

std::string activeSceneName() { return SceneLoading::current().activeName(); }

}  // namespace plat
