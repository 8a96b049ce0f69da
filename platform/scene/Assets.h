#pragma once
#include <string>

namespace plat {

// Where data files live: `assets/` next to the executable, else the source tree's.
class Assets {
public:
    static const std::string& root();
    static void setRoot(const std::string& dir);
    // Where files the build makes from the assets live, in the same relative layout
    // (`scenes/Level1.nav` beside `scenes/Level1.json`): `baked/` next to the executable or
    // above it, else the build's own `baked/` (the browser build packs it at /baked). Baked
    // files never live in the source tree, and a missing one is made again where it is used.
    // setRoot leaves it: a baked file names what it was made from, so one from another
    // asset folder is refused by its user, never taken for its own.
    static const std::string& bakedRoot();
    static void setBakedRoot(const std::string& dir);
    // resolve() for a baked file.
    static std::string resolveBaked(const std::string& relative);
    // Full path of an asset-relative path; empty when the path is absolute or climbs out
    // of the asset folder (data files never name files elsewhere).
    static std::string resolve(const std::string& relative);
    // The file's text; false when it is missing (`why` left empty) or refused (`why` says
    // why: not a regular file, past the size limit of TextFile).
    static bool readText(const std::string& relative, std::string& out, std::string& why);
};

}  // namespace plat
