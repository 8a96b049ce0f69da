#pragma once
#include <string>

namespace plat {

// Where data files live: `assets/` next to the executable, else the source tree's.
class Assets {
public:
    static const std::string& root();
    static void setRoot(const std::string& dir);
    // Full path of an asset-relative path; empty when the path is absolute or climbs out
    // of the asset folder (data files never name files elsewhere).
    static std::string resolve(const std::string& relative);
    // The file's text; false when it is missing (`why` left empty) or refused (`why` says
    // why: not a regular file, past the size limit of TextFile).
    static bool readText(const std::string& relative, std::string& out, std::string& why);
};

}  // namespace plat
