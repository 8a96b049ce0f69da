#include "ui/SkillCard.h"

#include "platform/time/Time.h"
#include "ui/HeroAccess.h"
#include "ui/UIManager.h"

void SkillCard::Take(const char* playerMethod) {
    plat::Time::setTimeScale(1);
    HeroAccess::Call(playerMethod);
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    if (ui->skillBackGround) ui->skillBackGround->sceneObject().setActive(false);
    ui->DestroyLevelUp();
}
