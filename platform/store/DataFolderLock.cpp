#include "platform/store/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace plat {

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

bool DataFolderLock::take(const std::string& folder, std::string& why) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = (std::filesystem::path(folder) / fileName).string();
    // O_NONBLOCK and O_NOFOLLOW: a FIFO or a link in the lock's place must not hang or
    // redirect the open.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "cannot use the data folder " + folder + ": " + path +
              (fd < 0 ? std::string(" cannot be opened (") + std::strerror(errno) + ")" : " is not a regular file") +
              "; pass a writable --data-dir";
        if (fd >= 0) ::close(fd);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        char pid[32] = {};
        const ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
        ::close(fd);
        std::string holder = n > 0 ? std::string(pid, static_cast<size_t>(n)) : "";
        while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
        why = "the data folder " + folder + " is in use by another running copy of the game" +
              (holder.empty() ? "" : " (process " + holder + ")") +
              "; close that one first, or pass another --data-dir";
        return false;
    }
    // The holder's process id, for the message a second copy gives.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // Only the message of a second copy loses the number; the lock itself holds.
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    return true;
}

}  // namespace plat
