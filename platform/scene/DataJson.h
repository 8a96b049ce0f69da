#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace plat {

// JSON of the game's data files (scenes, templates, records, animators, clips), parsed with
// a nesting limit. The parser copes with any depth, but the parsed tree's destructor and the
// loaders walk it recursively, so a file nested thousands deep would overflow the stack.
// No real data file comes near the limit.
struct DataJson {
    static constexpr int kMaxDepth = 128;  // objects and arrays inside one another

    // False with `why` ("not valid JSON (…)" or "nested deeper than 128 levels") when the
    // text is refused; `out` is then null.
    static bool parse(const std::string& text, nlohmann::json& out, std::string& why);
};

}  // namespace plat
