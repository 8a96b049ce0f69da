#pragma once

// What every skill card does when it is taken: time runs again, the player learns the
// card's skill, the panel hides and the cards go.
class SkillCard {
public:
    SkillCard() = delete;
    // playerMethod: the player's skill method, called by name without arguments.
    static void Take(const char* playerMethod);
};
