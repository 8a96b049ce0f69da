#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/StateBehaviour.h"
#include "platform/core/Value.h"

namespace plat {

struct FieldInfo;

enum class ParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int id = 0;  // Animator::paramId(name)
    ParameterType type = ParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

// greater / less: float and int; equals / notEquals: int; true / false: bool; trigger: trigger.
enum class ConditionMode { Greater, Less, Equals, NotEquals, True, False, Trigger };

struct TransitionCondition {
    int parameter = 0;  // index into parameters
    ConditionMode mode = ConditionMode::Trigger;
    float threshold = 0;
};

struct StateTransition {
    int from = -1;  // state index; -1 for any state
    int to = 0;
    std::vector<TransitionCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1;     // normalised time of the source state [Limit: >= 0]
    float duration = 0;     // fade, as a fraction of the source state's length [Limit: >= 0]
    float offset = 0;       // normalised time at which the destination starts [Limit: 0..1]
    bool canTransitionToSelf = false;  // any-state transitions only
};

// A behaviour of a state as the file gives it: its class and field values.
struct BehaviourDef {
    const StateBehaviour::Type* type = nullptr;
    std::vector<std::pair<const FieldInfo*, Value>> fields;
};

struct AnimatorStateDef {
    std::string name;
    std::string tag;
    std::shared_ptr<const AnimationClip> clip;  // may be empty: the state poses nothing
    float clipLength = 1;  // seconds of clip time: the clip's length, else "length" [Limit: > 0]
    float speed = 1;       // clip seconds per game second [Limit: >= 0]
    bool loop = false;
    std::vector<BehaviourDef> behaviours;
    std::vector<int> transitions;              // indices of this state's own transitions, in order
    std::vector<const ClipTrack*> boneTracks;  // per controller bone; null where the clip has none
    // Seconds of game time the state takes to play its clip once (clip length / speed).
    float length() const { return speed > 0 ? clipLength / speed : clipLength; }
};

// A controller file (assets/animators/*.json):
//   { "parameters": [ {"name": "speed", "type": "float", "default": 0},
//                     {"name": "attack", "type": "trigger"} ],
//     "defaultState": "Idle",
//     "states": [ {"name": "Attack", "tag": "Attack", "clip": "clips/Attack.json",
//                  "speed": 1, "loop": false,
//                  "behaviours": [ {"type": "<behaviour>", "<field>": 1} ]} ],
//     "transitions": [ {"from": "Idle", "to": "Attack", "duration": 0.1,
//                       "conditions": [ {"parameter": "attack", "mode": "trigger"} ]},
//                      {"from": "Attack", "to": "Idle", "exitTime": 0.9, "duration": 0.1},
//                      {"from": "*", "to": "Die", "conditions": [ {"parameter": "die"} ]} ] }
// "exitTime" present means the transition waits for it; "*" is any state. A state's "loop"
// defaults to its clip's; a state without a clip lasts "length" seconds (default 1).
// Parameter types: float, int, bool, trigger; condition modes: greater, less, equals,
// notEquals, true, false, trigger (the default for triggers).
class AnimatorController {
public:
    std::string file;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorStateDef> states;
    std::vector<StateTransition> transitions;
    std::vector<int> anyStateTransitions;  // indices, in file order
    std::vector<std::string> bones;        // every track path of the states' clips
    int defaultState = 0;

    int findState(std::string_view name) const;
    int findParameter(std::string_view name) const;
    int findParameterById(int id) const;

    // Loaded once per file and shared. Null with `error` (file, JSON path, fix) when refused:
    // unknown clip, state, parameter or behaviour type, wrong kinds, bad numbers.
    static std::shared_ptr<const AnimatorController> load(const std::string& path, std::string& error);
    // The same checks on text in memory; clips are still loaded from the asset folder.
    static std::shared_ptr<AnimatorController> parse(const std::string& text, const std::string& file,
                                                     std::string& error);
};

}  // namespace plat
