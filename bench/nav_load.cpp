// What a scene's navigation costs at load, by floor size: the Sandbox with its floor made
// N x N units (40, 80, 160), bare or with a 3-unit pillar every 10 units (2 x 2 each, 256 on
// the 160 floor). Three figures per floor:
//  - NavBake: the mesh baked at load, as every load did before the build baked the meshes;
//  - NavLoad: the mesh read from the file the build baked, with its key computed from the
//    scene's surfaces (what a scene load now costs the navigation). Target <= 2 ms at any size;
//  - SceneLoad: the whole scene load with the mesh from its file and its first frame. Target
//    <= 20 ms for the 160 x 160 floor.
// The scenes live in a copy of the assets, and their meshes are baked into it by the build's
// own bake step first.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include "BenchSupport.h"
#include "platform/app/NavBake.h"
#include "platform/nav/NavSystem.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneLoading.h"
#include "platform/world/World.h"

namespace {

namespace fs = std::filesystem;
constexpr float kDt = 1.f / 60;
constexpr int kSizes[] = {40, 80, 160};

std::string floorName(int size, bool pillars) {
    return "Floor" + std::to_string(size) + (pillars ? "Pillars" : "");
}

// The Sandbox with an N x N floor (its shape, collider and walkable surface).
nlohmann::json floorScene(const nlohmann::json& sandbox, int size, bool pillars) {
    nlohmann::json scene = sandbox;
    scene["name"] = floorName(size, pillars);
    for (auto& object : scene["objects"]) {
        if (object.value("name", "") != "Ground") continue;
        for (auto& c : object["components"]) {
            if (c.contains("size")) c["size"] = {size, 1, size};
        }
    }
    if (!pillars) return scene;
    for (float x = -size / 2.f + 5; x < size / 2.f; x += 10) {
        for (float z = -size / 2.f + 5; z < size / 2.f; z += 10) {
            scene["objects"].push_back({{"name", "Pillar"},
                                        {"layer", "Ground"},
                                        {"position", {x, 1.5f, z}},
                                        {"components",
                                         {{{"type", "BoxCollider"}, {"size", {2, 3, 2}}},
                                          {{"type", "NavSurface"}, {"size", {2, 3, 2}}, {"walkable", false}}}}});
        }
    }
    return scene;
}

// Removed when the run ends.
struct TempFolder {
    fs::path path;
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Once per run: the asset copy with the floors, and their meshes baked into it.
const std::string& preparedAssets() {
    static TempFolder folder;
    static const std::string dir = [] {
        const fs::path copy = fs::temp_directory_path() / ("bladebloom-nav-floors-" + std::to_string(getpid()));
        fs::remove_all(copy);
        folder.path = copy;
        fs::copy(BLADEBLOOM_SOURCE_ASSETS, copy, fs::copy_options::recursive);
        const nlohmann::json sandbox = nlohmann::json::parse(std::ifstream(copy / "scenes" / "Sandbox.json"));
        for (int size : kSizes) {
            for (bool pillars : {false, true})
                std::ofstream(copy / "scenes" / (floorName(size, pillars) + ".json")) << floorScene(sandbox, size, pillars);
        }
        plat::Assets::setRoot(copy.string());
        plat::NavBake::Report report;
        std::string error;
        if (!plat::NavBake::run(copy.string(), report, error)) std::fprintf(stderr, "nav_load: %s\n", error.c_str());
        plat::Assets::setBakedRoot(copy.string());
        return copy.string();
    }();
    return dir;
}

// Times the navigation part of a load, from its file or baked, on the loaded floor.
void navigation(benchmark::State& state, plat::NavSystem::MeshFile mode) {
    bench::freshStart("nav");
    preparedAssets();
    const std::string name = floorName(static_cast<int>(state.range(0)), state.range(1) != 0);
    plat::World world;
    if (std::string error; !world.scenes().loadNow(name, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& nav = world.system<plat::NavSystem>();
    nav.meshFile = mode;
    for (auto _ : state) nav.loadScene(name);
    const bool fromFile = nav.meshSource() == plat::NavSystem::MeshSource::File;
    if (fromFile != (mode == plat::NavSystem::MeshFile::Read)) state.SkipWithError("the mesh came from elsewhere");
    state.counters["polygons"] = nav.polygonCount();
    state.counters["file_bytes"] = static_cast<double>(
        fs::file_size(fs::path(plat::Assets::bakedRoot()) / plat::NavSystem::meshFilePath(name)));
    state.SetLabel(name);
}

void NavBake(benchmark::State& state) { navigation(state, plat::NavSystem::MeshFile::Ignore); }
void NavLoad(benchmark::State& state) { navigation(state, plat::NavSystem::MeshFile::Read); }

void SceneLoad(benchmark::State& state) {
    bench::freshStart("nav");
    preparedAssets();
    const std::string name = floorName(static_cast<int>(state.range(0)), state.range(1) != 0);
    plat::World world;
    if (!bench::timeSceneLoads(state, world, name, kDt)) return;
    if (world.system<plat::NavSystem>().meshSource() != plat::NavSystem::MeshSource::File)
        state.SkipWithError("the mesh was not read from its file");
    state.SetLabel(name);
}

const auto kArgs = [](benchmark::internal::Benchmark* b) {
    b->ArgNames({"size", "pillars"})->ArgsProduct({{40, 80, 160}, {0, 1}})->Unit(benchmark::kMillisecond);
};
BENCHMARK(NavBake)->Apply(kArgs);
BENCHMARK(NavLoad)->Apply(kArgs);
BENCHMARK(SceneLoad)->Apply(kArgs);

}  // namespace

BENCHMARK_MAIN();
