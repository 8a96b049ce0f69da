#pragma once
#include <string>
#include <string_view>

#include "platform/store/PreferenceStore.h"

namespace plat {

// One process-wide PreferenceStore behind static calls. Each facade (Prefs,
// PlatformSettings) derives from SharedStore<itself> and names its file with
// `static constexpr const char* fileName`. Before open() the store lives in memory only;
// close() (at quit) flushes it. Main thread only.
template <class Facade>
class SharedStore {
public:
    // Opens directory/Facade::fileName, creating the directory. False when no file could
    // be attached (logged); the store then goes on in memory.
    static bool open(const std::string& directory) {
        return store().openIn(directory, Facade::fileName);
    }
    static void close() { store().close(); }
    static bool isOpen() { return store().isOpen(); }

    static void setInt(std::string_view key, int value) { store().setInt(key, value); }
    static int getInt(std::string_view key, int defaultValue = 0) {
        return store().getInt(key, defaultValue);
    }
    static void setString(std::string_view key, std::string_view value) {
        store().setString(key, value);
    }
    static std::string getString(std::string_view key, std::string_view defaultValue = {}) {
        return store().getString(key, defaultValue);
    }
    static bool hasKey(std::string_view key) { return store().hasKey(key); }
    static void deleteAll() { store().deleteAll(); }
    static bool flush() { return store().flush(); }
    static bool savesWaiting() { return store().savesWaiting(); }
    static void retryWaiting(double nowSeconds) { store().retryWaiting(nowSeconds); }

    static PreferenceStore& store() {
        static PreferenceStore instance;
        return instance;
    }
};

}  // namespace plat
