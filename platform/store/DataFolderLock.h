#pragma once
#include <string>

namespace plat {

// Keeps a data folder (preference store, log) to one running copy of the game. Two copies
// would each write their whole store over the other's at every save, so the second is told
// at start instead. The lock is an advisory lock on "bladebloom.lock" in the folder, which
// the system drops when the process ends, however it ends (a killed game leaves no stale
// lock behind).
class DataFolderLock {
public:
    static constexpr const char* fileName = "bladebloom.lock";

    DataFolderLock() = default;
    ~DataFolderLock();  // releases
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the folder (made if missing) for this process. False with `why` a plain message
    // naming the folder and, when known, the process that holds it.
    bool take(const std::string& folder, std::string& why);
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace plat
