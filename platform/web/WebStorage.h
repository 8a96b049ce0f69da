#pragma once
#include <string>

namespace plat {

// The browser keeps the preference stores' files in IndexedDB: the page copies them into the
// program's file system before the game starts, and every flush hands the files it wrote
// back to IndexedDB at once, in one transaction, before the flush returns (a tab killed
// after a save keeps it). A browser without IndexedDB plays in memory, and the page says so.
// A write the browser refuses (storage full) leaves the last good copy in IndexedDB and is
// logged. Browser build only.
class WebStorage {
public:
    // Hands databasePath (and its write-ahead log, when there is one) to IndexedDB. False
    // when the page keeps no IndexedDB copy (in-memory play) or the browser refused the write
    // at once; a refusal that comes later, at commit, is logged by the page.
    static bool writeThrough(const std::string& databasePath);
    // Whether saves outlive the page.
    static bool persistent();
};

}  // namespace plat
