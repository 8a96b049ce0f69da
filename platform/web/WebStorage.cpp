/*
 * Passes a database file and its "-wal" companion to the page's store and reports whether the page
 * took them.
 */
#include "platform/web/WebStorage.h"

#include <emscripten.h>

#include "platform/services/Log.h"

namespace plat {
namespace {

// The page's store (web/shell/storage.js) writes the named files in one transaction.
EM_JS(int, handFilesToPage, (const char* path), {
    const store = Module["bladebloomStore"];
    if (!store || !store.persistent) return 0;
    const p = UTF8ToString(path);
    return store.writeFiles([p, p + "-wal"]) ? 1 : 0;
});

// A page with no store object counts as not persistent.
EM_JS(int, pageStoreIsPersistent, (), {
    const store = Module["bladebloomStore"];
    return store && store.persistent ? 1 : 0;
});

}  // namespace

bool WebStorage::writeThrough(const std::string& databasePath) {
    // handFilesToPage() also gives 0 when nothing is persistent, so this test comes first:
    // in-memory play then returns quietly and is not logged as a refusal.
    if (!persistent()) return false;
    if (handFilesToPage(databasePath.c_str())) return true;
    Log::error("Preferences: the browser refused to store " + databasePath +
               "; the last save it holds is kept, and this one lives until the page closes");
    return false;
}

bool WebStorage::persistent() { return pageStoreIsPersistent() != 0; }

}  // namespace plat
