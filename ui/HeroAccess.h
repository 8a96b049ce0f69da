#pragma once
#include <string_view>

class CharacterState;
class JoyStickDemoCharacterController;

// The UI's way to the registered player: its stats, its death flag and its skill methods,
// reached through the controller's reflected members, so the UI keeps no reference of its
// own across scenes. Every call tests for a registered, live player first.
class HeroAccess {
public:
    HeroAccess() = delete;

    static JoyStickDemoCharacterController* Player();
    // The player's stats component (its `state`), or null.
    static CharacterState* State();
    // The player's `isDie`; false without a player.
    static bool IsDie();
    // Calls a method of the player by name; false (with a log line) when there is no
    // player or no such method.
    static bool Call(std::string_view method);
};
