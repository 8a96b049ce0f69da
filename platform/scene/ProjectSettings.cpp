/*
 * Reads the layer names and the table of which layers meet, and hands both to Layers in one step.
 * A Reader gathers them along with the first error; names come first, because the matrix refers to
 * layers by name. The layer table is touched only after every check has passed. A process-wide
 * flag notes that a load was tried, whether or not it worked.
 */
#include "platform/scene/ProjectSettings.h"

#include <array>
#include <nlohmann/json.hpp>

#include "platform/core/Layers.h"
#include "platform/scene/Assets.h"
#include "platform/scene/DataJson.h"
#include "platform/services/Log.h"

namespace plat {
namespace {

using json = nlohmann::json;

struct Reader {
    std::string file;
    std::string error;
    std::array<std::string, Layers::kCount> names{};
    std::array<uint32_t, Layers::kCount> meets{};

    bool fail(const std::string& path, const std::string& what) {
        // Only the first error is kept. The return value is false for every call, so a check can
        // report and leave in one statement.
        if (error.empty()) error = file + ": " + (path.empty() ? "" : path + ": ") + what;
        return false;
    }

    int layerNamed(const json& v, const std::string& path) {
        if (!v.is_string()) return fail(path, "expected a layer name"), -1;
        const std::string n = v.get<std::string>();
        for (int i = 0; i < Layers::kCount; ++i) {
            // Free slots hold an empty name, so without the first test "" would match the first
            // free slot.
            if (!n.empty() && names[size_t(i)] == n) return i;
        }
        return fail(path, "\"" + n + "\" is not a layer of \"/layers\""), -1;
    }

    bool readLayers(const json& doc) {
        const auto it = doc.find("layers");
        if (it == doc.end() || !it->is_array()) return fail("/layers", "missing array of layer names");
        if (it->size() > size_t(Layers::kCount)) {
            return fail("/layers", "holds " + std::to_string(it->size()) + " entries; layers are 0..31");
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const std::string path = "/layers/" + std::to_string(i);
            const json& v = (*it)[i];
            if (!v.is_string()) return fail(path, "expected a layer name, or \"\" for a free slot");
            const std::string n = v.get<std::string>();
            // Checks only the entries before this one. Empty names are exempt, since several slots
            // may be free.
            for (size_t j = 0; j < i && !n.empty(); ++j) {
                if (names[j] == n) return fail(path, "\"" + n + "\" is already layer " + std::to_string(j));
            }
            names[i] = n;
        }
        const std::pair<int, const char*> own[] = {
            {Layers::kDefault, "Default"}, {Layers::kNoRays, "NoRays"}, {Layers::kUi, "UI"}};
        // Slots past the end of the array are still empty here, so a list too short to reach the
        // engine's layers is refused as well: three entries leave slot 4 without "UI".
        for (const auto& [slot, name] : own) {
            if (names[size_t(slot)] != name) {
                return fail("/layers/" + std::to_string(slot),
                            std::string("must be \"") + name + "\" (the engine's own layer keeps its slot)");
            }
        }
        return true;
    }

    // Starts with every pair meeting, then takes pairs away for each layer named in "meetsOnly".
    // Bit b of meets[a] says that a meets b.
    bool readMatrix(const json& doc) {
        meets.fill(~0u);
        const auto it = doc.find("meetsOnly");
        if (it == doc.end()) return true;
        if (!it->is_object()) return fail("/meetsOnly", "expected an object of layer name -> names it meets");
        for (const auto& [key, list] : it->items()) {
            const std::string path = "/meetsOnly/" + key;
            const int a = layerNamed(json(key), path);
            if (a < 0) return false;
            if (!list.is_array()) return fail(path, "expected an array of layer names");
            uint32_t only = 0;
            for (size_t k = 0; k < list.size(); ++k) {
                const int b = layerNamed(list[k], path + "/" + std::to_string(k));
                if (b < 0) return false;
                // With Default at 0 and Ground at 6, the list ["Default", "Ground"] gives 1 + 64 =
                // 65.
                only |= 1u << b;
            }
            for (int b = 0; b < Layers::kCount; ++b) {
                // Each missing layer is cleared on both sides, which keeps the matrix symmetric.
                // Nothing is ever set again, so if both layers of a pair have an entry, each must
                // list the other for them to meet. For b equal to a this clears the layer's own
                // bit.
                if (only & (1u << b)) continue;
                meets[size_t(a)] &= ~(1u << b);
                meets[size_t(b)] &= ~(1u << a);
            }
        }
        return true;
    }
};

bool& attempted() {
    static bool a = false;
    return a;
}

}  // namespace

std::string ProjectSettings::load(const std::string& relative) {
    // Set before reading, so a failed load is not tried and logged again for each new world.
    attempted() = true;
    Reader r;
    r.file = relative;
    std::string text, why;
    if (!Assets::readText(relative, text, why)) {
        r.fail("", why.empty() ? "not found under " + Assets::root() +
                                     " (the project settings: layer names and which layers meet)"
                               : why);
        return r.error;
    }
    json doc;
    if (!DataJson::parse(text, doc, why)) return r.fail("", why), r.error;
    if (!doc.is_object()) return r.fail("", "the file must hold a JSON object with \"layers\""), r.error;
    // A misspelt key is refused here; ignored, it would leave all layers meeting without a word.
    for (const auto& [key, value] : doc.items()) {
        if (key != "layers" && key != "meetsOnly") {
            return r.fail("/" + key, "unknown key; expected \"layers\" or \"meetsOnly\""), r.error;
        }
    }
    if (!r.readLayers(doc) || !r.readMatrix(doc)) return r.error;
    // The only step that changes the layer table, so each earlier return leaves it as it was.
    Layers::configure(r.names, r.meets);
    return {};
}

void ProjectSettings::ensureLoaded() {
    if (attempted()) return;
    const std::string error = load();
    if (!error.empty()) Log::error(error + "; only the engine's layers are known");
}

}  // namespace plat
