#include "platform/scene/DataJson.h"

#include <nlohmann/json.hpp>

namespace plat {

bool DataJson::parse(const std::string& text, nlohmann::json& out, std::string& why) {
    using json = nlohmann::json;
    bool tooDeep = false;
    // Values below the limit are dropped as they are read, so the tree never gets deep.
    json::parser_callback_t limit = [&tooDeep](int depth, json::parse_event_t, json&) {
        if (depth > kMaxDepth) tooDeep = true;
        return !tooDeep;
    };
    out = json::parse(text, limit, false);
    if (tooDeep) {
        out = nullptr;
        why = "nested deeper than " + std::to_string(kMaxDepth) + " levels (flatten the file)";
        return false;
    }
    if (out.is_discarded()) {
        out = nullptr;
        why = "not valid JSON (check commas and brackets)";
        return false;
    }
    return true;
}

}  // namespace plat
