#include "platform/scene/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat {

bool TextFile::read(const std::string& path, std::string& out, std::string& why, size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever. The
    // type is checked on the open descriptor, so a file swapped after a check cannot slip in.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "a directory, not a file" : "not a regular file";
        ok = false;
    }
    const std::string limit = std::to_string(maxBytes >> 20 ? maxBytes >> 20 : maxBytes) +
                              (maxBytes >> 20 ? " MiB" : " bytes");
    if (ok && static_cast<unsigned long long>(st.st_size) > maxBytes) {
        why = "larger than the limit of " + limit + " for a data file";
        ok = false;
    }
    std::string text;
    if (ok) {
        // Read to the limit and one byte past it: a file that grows while it is read is
        // still refused rather than read without end.
        text.resize(static_cast<size_t>(st.st_size));
        size_t used = 0;
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = std::strerror(errno);
                ok = false;
                break;
            }
            if (n == 0) break;
            if (used + static_cast<size_t>(n) > maxBytes) {
                why = "larger than the limit of " + limit + " for a data file";
                ok = false;
                break;
            }
            if (used + static_cast<size_t>(n) > text.size()) text.resize(used + static_cast<size_t>(n));
            std::memcpy(text.data() + used, chunk, static_cast<size_t>(n));
            used += static_cast<size_t>(n);
        }
        text.resize(used);
    }
    ::close(fd);
    if (ok) out = std::move(text);
    return ok;
}

}  // namespace plat
