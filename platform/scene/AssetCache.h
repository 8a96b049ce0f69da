#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/scene/Assets.h"

namespace plat {

// Loads an asset of class T (which has `static std::shared_ptr<T> parse(text, file, error)`)
// once per file and shares it. Keyed by the full path, so a changed asset root never serves
// another root's file. `kind` names the asset in the not-found message ("clip",
// "controller"). Null with `error` set when the file is missing or refused; refusals are not
// cached, so a mended file loads on the next try.
template <class T>
std::shared_ptr<const T> loadCachedAsset(const std::string& path, const char* kind, std::string& error) {
    static std::map<std::string, std::shared_ptr<const T>> cache;
    const std::string full = Assets::resolve(path);
    if (auto it = cache.find(full); !full.empty() && it != cache.end()) return it->second;
    std::string text, why;
    if (!Assets::readText(path, text, why)) {
        error = path + ": " + (why.empty() ? std::string(kind) + " file not found under " + Assets::root() + " (check the name)" : why);
        return nullptr;
    }
    std::shared_ptr<const T> asset = T::parse(text, path, error);
    if (asset) cache[full] = asset;
    return asset;
}

}  // namespace plat
