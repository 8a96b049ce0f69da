// Every required reference of every game template, dropped from its file in turn: the
// template is refused at load with one message naming the file, the JSON path and the field,
// and nothing crashes (a ninja without its weapon volume once crashed the release build in
// its first attack).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneLoading.h"
#include "platform/world/World.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A scratch asset folder that sees the real one through links, templates one file at a
// time, so that a single template can be swapped for a broken copy.
class LinkedAssets {
public:
    LinkedAssets() : real_(fs::absolute(plat::Assets::root())) {
        dir_ = fs::temp_directory_path() / ("bladebloom-required-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "templates");
        for (const auto& e : fs::directory_iterator(real_)) {
            if (e.path().filename() != "templates") fs::create_symlink(e.path(), dir_ / e.path().filename());
        }
        for (const auto& e : fs::directory_iterator(real_ / "templates")) link(e.path().filename().string());
        plat::Assets::setRoot(dir_.string());
    }
    ~LinkedAssets() {
        plat::Assets::setRoot(real_.string());
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void link(const std::string& name) {
        fs::remove(dir_ / "templates" / name);
        fs::create_symlink(real_ / "templates" / name, dir_ / "templates" / name);
    }
    void replace(const std::string& name, const json& doc) {
        fs::remove(dir_ / "templates" / name);
        std::ofstream(dir_ / "templates" / name) << doc.dump(1);
    }
    const fs::path& real() const { return real_; }

private:
    fs::path real_, dir_;
};

struct Dropped {
    std::string file;     // templates/<name>.json
    std::string pointer;  // the component's JSON path in that file
    std::string field;
};

// The required references a template's file sets, found through the components' reflected
// descriptions.
void findRequired(const json& node, const std::string& path, const std::string& file,
                  std::vector<Dropped>& out) {
    if (auto cs = node.find("components"); cs != node.end() && cs->is_array()) {
        for (size_t i = 0; i < cs->size(); ++i) {
            const json& c = (*cs)[i];
            const plat::TypeInfo* type = plat::TypeRegistry::find(c.value("type", ""));
            if (!type) continue;
            for (auto& [key, value] : c.items()) {
                const plat::FieldInfo* f = type->field(key);
                if (f && f->isSet) out.push_back({file, path + "/components/" + std::to_string(i), key});
            }
        }
    }
    if (auto ch = node.find("children"); ch != node.end() && ch->is_array()) {
        for (size_t i = 0; i < ch->size(); ++i) findRequired((*ch)[i], path + "/children/" + std::to_string(i), file, out);
    }
}

TEST(RequiredReferences, EachOneDroppedFromEveryTemplateIsRefusedWithItsFileJsonPathAndField) {
    LinkedAssets assets;
    std::vector<Dropped> cases;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(assets.real() / "templates")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::ifstream in(assets.real() / "templates" / name);
        std::stringstream text;
        text << in.rdbuf();
        const json doc = json::parse(text.str(), nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << name;
        const json& objects = doc["objects"];
        for (size_t i = 0; i < objects.size(); ++i)
            findRequired(objects[i], "/objects/" + std::to_string(i), "templates/" + name, cases);
    }
    ASSERT_FALSE(cases.empty()) << "the enemy templates set required references";

    for (const Dropped& d : cases) {
        const std::string name = d.file.substr(std::string("templates/").size());
        std::ifstream in(assets.real() / "templates" / name);
        std::stringstream text;
        text << in.rdbuf();
        json doc = json::parse(text.str());
        doc[json::json_pointer(d.pointer)].erase(d.field);
        assets.replace(name, doc);
        {
            plat::World world;
            std::string error;
            const plat::SceneObject* loaded = world.scenes().loadTemplate(d.file, &error);
            EXPECT_FALSE(loaded) << d.file << " without " << d.field << " was taken";
            EXPECT_NE(error.find(d.file), std::string::npos) << error;
            EXPECT_NE(error.find(d.pointer + "/" + d.field), std::string::npos) << error;
            EXPECT_NE(error.find("\"" + d.field + "\""), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << "one message: " << error;
        }
        assets.link(name);
    }
    // With every file whole again, each template loads.
    for (const std::string& name : names) {
        plat::World world;
        std::string error;
        EXPECT_TRUE(world.scenes().loadTemplate("templates/" + name, &error)) << error;
    }
}

}  // namespace
