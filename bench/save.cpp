// Cost of saving and loading the hero's record: SaveData writes it and flushes the
// preference store durably (one SQLite transaction with synchronous=FULL), LoadData reads it
// back from memory. Targets: SaveData with its flush <= 2 ms, LoadData <= 0.1 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "core/CharacterState.h"
#include "core/GameManager.h"
#include "levels/SaveManager.h"
#include "platform/world/World.h"
#include "platform/store/Prefs.h"
#include "player/JoyStickDemoCharacterController.h"

namespace {

namespace fs = std::filesystem;

// A world with the game and save managers and a registered hero, the store on a file in a
// fresh folder (on the same disk as the user's data, so the flush is a real one).
struct SaveWorld {
    fs::path dir = fs::temp_directory_path() / ("bladebloom-bench-save-" + std::to_string(getpid()));
    plat::World world;
    SaveManager* save = nullptr;
    CharacterState* stats = nullptr;

    SaveWorld() {
        fs::remove_all(dir);
        plat::Prefs::open(dir.string());
        plat::Prefs::deleteAll();
        world.createObject("GameManager")->addComponent<GameManager>();
        save = world.createObject("SaveManager")->addComponent<SaveManager>();
        plat::SceneObject* hero = world.createObject("Player");
        // The stats first: the controller looks them up when it is created.
        stats = world.createObject("Stats", &hero->transform())->addComponent<CharacterState>();
        auto record = std::make_shared<CharacterState_SO>();
        record->name = "Player";
        record->maxHp = record->hp = 100;
        record->maxExp = 10;
        record->level = 1;
        record->attack = 1.5f;
        stats->characterStateSo_Temp = record;
        hero->addComponent<JoyStickDemoCharacterController>();
        world.frame(1.f / 60);  // registered, working record made
    }
    // False when the save manager cannot reach the hero's record (it would save nothing).
    bool ready() const {
        JoyStickDemoCharacterController* player = JoyStickDemoCharacterController::Registered();
        return player && player->state.get() == stats && stats->characterStateSo;
    }
    ~SaveWorld() {
        plat::Prefs::close();
        fs::remove_all(dir);
    }
};

void SaveDataWithFlush(benchmark::State& state) {
    SaveWorld w;
    if (!w.ready()) return state.SkipWithError("the save manager does not see the hero's record");
    float hp = 100;
    for (auto _ : state) {
        w.stats->setHp(hp -= 0.25f);  // a changed record each time: a real write
        w.save->SaveData();
    }
}
BENCHMARK(SaveDataWithFlush)->Unit(benchmark::kMicrosecond);

void LoadData(benchmark::State& state) {
    SaveWorld w;
    if (!w.ready()) return state.SkipWithError("the save manager does not see the hero's record");
    w.save->SaveData();
    for (auto _ : state) w.save->LoadData();
}
BENCHMARK(LoadData)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
