/*
 * Carries out a taken card for the skill buttons: each passes a member pointer to Take, which
 * calls it on the player that Player finds, or skips it with a logged warning.
 */
#include "ui/SkillCard.h"

#include <string>

#include "core/GameManager.h"
#include "platform/audio/Sound.h"
#include "platform/services/Log.h"
#include "platform/time/Time.h"
#include "player/JoyStickDemoCharacterController.h"
#include "ui/RunSummary.h"
#include "ui/UIManager.h"

JoyStickDemoCharacterController* SkillCard::Player(const char* forWhat) {
    JoyStickDemoCharacterController* player = JoyStickDemoCharacterController::Registered();
    if (!player || !player->state) {
        plat::Log::warn(std::string("UI: no registered player with its stats for ") + forWhat +
                        "; the scene needs the player (with a CharacterState) and the GameManager");
        return nullptr;
    }
    return player;
}

void SkillCard::Take(SkillMethod playerMethod) {
    plat::Time::setTimeScale(1);
    plat::Sound::play("card");
    RunSummary::CardTaken();
    if (JoyStickDemoCharacterController* player = Player("a skill card")) (player->*playerMethod)();
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    if (ui->skillBackGround) ui->skillBackGround->sceneObject().setActive(false);
    // Comes last because a waiting level-up reopens the choice in here; restoring time or hiding
    // the panel afterwards would undo that.
    ui->DestroyLevelUp();
}
