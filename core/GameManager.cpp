#include "core/GameManager.h"

#include <filesystem>

#include "platform/world/ObjectPath.h"
#include "platform/core/Reflector.h"
#include "platform/input/Input.h"
#include "platform/nav/NavAgent.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/services/ScreenCapture.h"
#include "platform/store/Prefs.h"
#include "platform/time/Time.h"

void GameManager::RisPlayer(plat::Behaviour* go) { Player = go; }

plat::Behaviour* GameManager::RegisteredPlayer() {
    const GameManager* game = Instance();
    return game ? game->Player.get() : nullptr;
}

int GameManager::GetCurStageLevel() {
    const int stage = plat::Prefs::getInt(kStageKey, 1);
    if (stage >= 1 && stage <= kMaxStage) return stage;
    // The store is another program's to write too; said once per value, not every frame.
    static int warned = 1;  // a valid value, so the first refused one is always said
    if (stage != warned) {
        warned = stage;
        plat::Log::warn(std::string("GameManager: stored stage counter ") + kStageKey + " = " +
                        std::to_string(stage) + " is outside 1 … " + std::to_string(kMaxStage) +
                        "; play goes on from stage 1 (the value is left in the store)");
    }
    return 1;
}

void GameManager::UpStageLevel() {
    const int stage = GetCurStageLevel();
    plat::Prefs::setInt(kStageKey, stage < kMaxStage ? stage + 1 : kMaxStage);
}

void GameManager::onFrame() {
    JumpTimer();
    ScreenshotKeys();
}

void GameManager::JumpTimer() {
    if (JumpBool) return;
    JumpTime += plat::Time::frameTime();
    plat::NavAgent* nav = Player ? Player->component<plat::NavAgent>() : nullptr;
    // Never mid-crossing: switched off over the gap, the agent had no floor to come back to.
    if (JumpTime >= kJumpSeconds && !(nav && nav->onOffMeshLink())) {
        // Off and on again drops the path the jump was following towards the far pad.
        if (nav) nav->setEnabled(false);
        JumpTime = 0;
        JumpBool = true;
        if (nav) nav->setEnabled(true);
    }
}

std::string GameManager::ScreenshotFolder() {
    std::string data = plat::Application::dataPath();
    for (size_t at = data.find("/Assets"); at != std::string::npos; at = data.find("/Assets", at + 1)) {
        data.replace(at, 7, "/");
    }
    std::string size = std::to_string(plat::Input::screenWidth()) + "x" +
                       std::to_string(plat::Input::screenHeight());
    // The data path is a folder of its own here (no trailing "/Assets" to strip), so make
    // sure the product name starts a new path element instead of gluing onto it.
    if (!data.empty() && data.back() != '/') data += '/';
    return data + plat::Application::productName() + "_Screenshot/" + size;
}

std::string GameManager::ScreenshotName() {
    return std::to_string(plat::Input::screenWidth()) + "x" +
           std::to_string(plat::Input::screenHeight()) + "_" + plat::Random::guid() + ".png";
}

void GameManager::ScreenshotKeys() {
    if (plat::Input::keyPressed(plat::Key::P)) {
        plat::Time::setTimeScale(0);
        const std::string folder = ScreenshotFolder();
        const std::string name = ScreenshotName();
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::create_directories(folder, ec);
        int count = 0;
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file(ec)) ++count;
        }
        // Success is logged only once the file exists; where nothing can capture (headless)
        // the failure is logged instead, never reported as success.
        plat::ScreenCapture::request(folder + "/" + name, [name, folder, count](bool ok, const std::string&) {
            if (ok) {
                plat::Log::info("***截图成功:" + name + "  |***存放路径" + folder + "  |***该尺寸数量" +
                                std::to_string(count + 1));
            } else {
                plat::Log::warn("***截图失败:" + name + "  |***存放路径" + folder +
                                "  |***no renderer can capture the screen in this run");
            }
        });
    }
    if (plat::Input::keyPressed(plat::Key::K)) plat::Time::setTimeScale(1);
}

void GameManager::reflect(plat::Reflector<GameManager>& r) {
    r.field("Player", &GameManager::Player)
        .field("JumpTime", &GameManager::JumpTime)
        .field("JumpBool", &GameManager::JumpBool)
        .property("GetCurStageLevel", [](GameManager&) { return GetCurStageLevel(); })
        .property("Instance", [](GameManager&) { return Instance(); })
        .property("IsInitialized", [](GameManager&) { return IsInitialized(); })
        .property("instance", [](GameManager&) { return instance.get(); })
        .method("RisPlayer", &GameManager::RisPlayer)
        .method("UpStageLevel", +[](GameManager&) { UpStageLevel(); });
}

static const bool registered = [] {
    plat::registerComponent<GameManager>("GameManager");
    // Scenario and tool paths: $game is the manager's object, $player the player's.
    plat::ObjectPath::addRoot("$game", [] {
        GameManager* g = GameManager::Instance();
        return g ? &g->sceneObject() : nullptr;
    });
    plat::ObjectPath::addRoot("$player", []() -> plat::SceneObject* {
        GameManager* g = GameManager::Instance();
        return g && g->Player ? &g->Player->sceneObject() : nullptr;
    });
    return true;
}();
