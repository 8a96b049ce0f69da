#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace plat {

class Transform;

// What the animator reports about one state of layer 0.
struct AnimatorStateView {
    std::string_view name;
    std::string_view tag;
    float normalizedTime = 0;  // 1 per play of the clip; the integer part counts loops
    float length = 0;          // seconds of game time for one play (clip length / speed)
    bool loop = false;
    int index = -1;            // the state's index in the controller; -1: no state
    bool isName(std::string_view n) const { return index >= 0 && name == n; }
    bool isTag(std::string_view t) const { return index >= 0 && tag == t; }
};

// Runs an animator controller on its object: parameters, transitions, cross-fades, clip
// poses written to the child transforms the clips name, animation events and state
// behaviours. Steps in the animation phase of the frame on game time (nothing moves at time
// scale 0). Requests made during a frame (play, crossFade) take effect in the next
// animation phase; parameter writes are seen by that frame's transitions.
class Animator : public Behaviour {
public:
    // Asset path of the controller file ("animators/Hero.json"), loaded when first enabled.
    std::string controller;

    // Uses this controller from now on: parameters at their defaults, the default state
    // entered (its onEnterState in the next animation phase), bones found again.
    void setController(std::shared_ptr<const AnimatorController> c);
    const AnimatorController* controllerData() const { return ctrl_.get(); }

    // The id of a parameter name, the same in every animator (a 32-bit FNV-1a hash).
    static int paramId(std::string_view name);

    // Unknown names or a parameter of another type: one log line per animator and name,
    // nothing changed; getters then return 0 / false.
    void setFloat(const std::string& name, float value);
    void setFloat(int id, float value);
    float getFloat(const std::string& name) const;
    float getFloat(int id) const;
    void setInteger(const std::string& name, int value);
    void setInteger(int id, int value);
    int getInteger(const std::string& name) const;
    int getInteger(int id) const;
    void setBool(const std::string& name, bool value);
    void setBool(int id, bool value);
    bool getBool(const std::string& name) const;  // also reads whether a trigger is set
    bool getBool(int id) const;
    // A trigger stays set until a transition that tests it is taken, or it is reset.
    void setTrigger(const std::string& name);
    void setTrigger(int id);
    void resetTrigger(const std::string& name);
    void resetTrigger(int id);

    // Jumps to a state (again from `normalizedTime` if it is the current one), no fade.
    void play(const std::string& state, float normalizedTime = 0);
    // Fades from the current state (or the one being faded in) to `state`, which starts at
    // its beginning, over `normalizedDuration` × the length of the state faded out. A
    // cross-fade to the current state restarts it; one during a fade interrupts that fade.
    void crossFade(const std::string& state, float normalizedDuration);

    // Layer 0. During a fade the current state is the one being faded out (until the fade
    // ends) and nextState() the one faded in; outside a fade nextState() has index -1.
    AnimatorStateView currentState() const;
    AnimatorStateView nextState() const;
    bool blending() const { return fading_; }

    // One animation phase of `seconds` game time (AnimatorSystem calls it).
    void step(float seconds);

    void onEnable() override;
    void onDisable() override;
    static void reflect(Reflector<Animator>& r);

private:
    friend class AnimatorSystem;
    int listSlot_ = -1;  // index in the animator system's list while enabled, else -1
    struct Slot {
        int state = -1;
        double time = 0;      // clip seconds since the state began (past the length when looping)
        double prevTime = 0;  // the same before the latest advance
    };
    struct BehaviourCall {
        Slot slot;
        bool enter;
    };
    // A bone's pose before the animator wrote it; read only where a state animates a
    // channel the other state of a fade does not, so kept apart from the bones' list that
    // every frame walks.
    struct Rest {
        glm::vec3 restPosition{0};
        glm::quat restRotation{1, 0, 0, 0};
        glm::vec3 restScale{1};
    };
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Request {
        int state = -1;
        bool fade = false;
        float amount = 0;  // fade: normalised duration; play: normalised start time
    };

    int parameterIndex(const std::string& name, ParameterType type) const;
    int parameterIndex(int id, ParameterType type) const;
    void warnOnce(const std::string& key, const std::string& text) const;
    int requestState(const std::string& state) const;
    void bindBones();
    AnimatorStateView infoOf(const Slot& s) const;

    void applyRequest();
    void evaluateTransitions();
    bool passes(const StateTransition& t, const Slot& source) const;
    void take(const StateTransition& t, const Slot& source);
    void startFade(int state, float seconds, float offset);
    void advance(Slot& s, float seconds) const;
    bool fireEvents(const Slot& s);  // false when an event switched this animator off
    bool runBehaviours();
    void writePose();

    std::shared_ptr<const AnimatorController> ctrl_;
    std::vector<ParamValue> params_;
    std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours_;  // per state
    bool hasBehaviours_ = false;  // any state has one
    std::vector<Ref<Transform>> bones_;  // per controller bone
    std::vector<Rest> rest_;             // per controller bone
    Slot cur_, next_;
    bool fading_ = false;
    float fadeElapsed_ = 0;  // seconds
    float fadeSeconds_ = 0;
    Request request_;
    std::vector<BehaviourCall> calls_, dispatching_;
    bool loadTried_ = false;
    bool registered_ = false;
    mutable std::vector<std::string> warned_;
};

}  // namespace plat
