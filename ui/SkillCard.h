#pragma once

class JoyStickDemoCharacterController;

// What every skill card does when it is taken: time runs again, the registered player
// learns the card's skill, the panel hides and the cards go.
class SkillCard {
public:
    using SkillMethod = void (JoyStickDemoCharacterController::*)();

    SkillCard() = delete;
    static void Take(SkillMethod playerMethod);
    // The registered player while it is alive and has its stats, else null (logged once a
    // call needs it: the skill methods write the player's record).
    static JoyStickDemoCharacterController* Player(const char* forWhat);
};
