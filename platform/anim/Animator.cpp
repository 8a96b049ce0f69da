/*
 * Plays an animator controller on one scene object as a small state machine that poses its child
 * transforms. Setters and requests only store values; the work happens in step(), which picks a
 * transition, advances the clip times, fires clip events, ends a finished fade, notifies the state
 * behaviours and writes the pose. Two slots carry the playback: cur_ is the playing or outgoing
 * state, and next_ counts only while fading_ is set. State entries and exits are queued in calls_
 * as they happen and delivered later in the phase. The parameter, behaviour and bone lists run
 * parallel to the controller's own lists, so a controller change has to rebuild them together.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Reflector.h"
#include "platform/core/Transform.h"
#include "platform/world/World.h"
#include "platform/services/Log.h"

namespace plat {

namespace {

// Clip seconds to show for a state time: wrapped for loops, held at the end otherwise.
float clipTime(const AnimatorStateDef& def, double time) {
    // With a 1.2 s clip, a state time of 3.0 s shows 0.6 s when looping and 1.2 s when held. The
    // reduction is done in double, so a long-running loop loses no precision before the cast to
    // float.
    if (def.loop) return static_cast<float>(std::fmod(time, static_cast<double>(def.clipLength)));
    return static_cast<float>(std::min(time, static_cast<double>(def.clipLength)));
}

// A loop can pass an event many times in one step only with absurd speeds; this bounds the
// work such data can cause in one frame.
constexpr int kMaxLoopsPerStep = 64;

}  // namespace

// Unsigned arithmetic makes the overflow wrap, and the cast in the loop makes bytes above 127 hash
// alike whether char is signed or not. The result may be negative as an int, so a negative id is
// not a sign of an unknown name.
int Animator::paramId(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// --- controller and bones ----------------------------------------------------------------------

void Animator::setController(std::shared_ptr<const AnimatorController> c) {
    // Everything derived from the old controller is dropped before the null test, so passing null
    // leaves an animator without a state, which step() ignores. Pending requests and queued
    // behaviour calls go too, because their state indices belong to the old controller.
    ctrl_ = std::move(c);
    params_.clear();
    behaviours_.clear();
    bones_.clear();
    rest_.clear();
    hasBehaviours_ = false;
    calls_.clear();
    fading_ = false;
    request_ = {};
    cur_ = next_ = {};
    if (!ctrl_) return;
    // Same order as ctrl_->parameters: transition conditions index both lists with one number.
    for (const AnimatorParameter& p : ctrl_->parameters) params_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    behaviours_.resize(ctrl_->states.size());
    for (size_t s = 0; s < ctrl_->states.size(); ++s) {
        for (const BehaviourDef& def : ctrl_->states[s].behaviours) {
            hasBehaviours_ = true;
            // Each animator gets its own behaviour instances, so their fields are not shared
            // between objects playing the same controller. The fields are set through the
            // type-erased pointer that the behaviour's type supplies.
            std::unique_ptr<StateBehaviour> b = def.type->create();
            void* self = def.type->self(b.get());
            for (const auto& [field, value] : def.fields) field->set(self, value);
            behaviours_[s].push_back(std::move(b));
        }
    }
    calls_.reserve(8);
    dispatching_.reserve(8);
    cur_.state = ctrl_->defaultState;
    // The call holds a copy of the slot, so cur_.state must be set first. The entry is delivered
    // by the next step(), not here.
    calls_.push_back({cur_, true});
    bindBones();
}

// Fills bones_ and rest_ by controller bone index. A path without a transform keeps a null entry
// rather than being removed, since removal would shift the later bones away from their entries in
// the states' boneTracks.
void Animator::bindBones() {
    bones_.assign(ctrl_->bones.size(), nullptr);
    rest_.assign(ctrl_->bones.size(), Rest{});
    for (size_t b = 0; b < ctrl_->bones.size(); ++b) {
        const std::string& path = ctrl_->bones[b];
        Transform* t = path.empty() ? &transform() : transform().find(path);
        if (!t) {
            Log::warn(ctrl_->file + ": animator on \"" + sceneObject().name + "\" has no child \"" + path +
                      "\"; its keys are skipped (check the model's object names)");
            continue;
        }
        bones_[b] = t;
        // The rest pose is whatever the transform holds at this moment; writePose() uses it for a
        // channel that only one side of a fade animates.
        rest_[b] = {t->localPosition(), t->localRotation(), t->localScale()};
    }
}

void Animator::onEnable() {
    if (!ctrl_ && !loadTried_ && !controller.empty()) {
        // Set before the load, so a file that fails is reported once and not read again at each
        // enable. A controller given earlier through setController() skips the load altogether.
        loadTried_ = true;
        std::string error;
        auto c = AnimatorController::load(controller, error);
        if (c) setController(std::move(c));
        else Log::error(error + " (animator on \"" + sceneObject().name + "\" stays still)");
    }
    if (!registered_) {
        world().system<AnimatorSystem>().add(*this);
        registered_ = true;
    }
}

void Animator::onDisable() {
    // registered_ pairs each add with one remove, so a repeated enable or disable has no effect on
    // the system's list.
    if (!registered_) return;
    if (auto* s = world().findSystem<AnimatorSystem>()) s->remove(*this);
    registered_ = false;
}

// --- parameters --------------------------------------------------------------------------------

void Animator::warnOnce(const std::string& key, const std::string& text) const {
    // The keys outlive a controller change: a name already reported stays quiet under the next
    // controller as well.
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Log::warn("animator on \"" + sceneObject().name + "\": " + text);
}

// Returns the index shared by params_ and ctrl_->parameters, or -1 after a warning. Without a
// controller it returns -1 silently. The leniency goes one way: a Bool lookup accepts a trigger,
// but a Trigger lookup refuses a bool.
int Animator::parameterIndex(const std::string& name, ParameterType type) const {
    int i = ctrl_ ? ctrl_->findParameter(name) : -1;
    // Bools and triggers are read alike; every other mismatch is a mistake in the caller.
    if (i >= 0 && (ctrl_->parameters[i].type == type ||
                   (type == ParameterType::Bool && ctrl_->parameters[i].type == ParameterType::Trigger))) {
        return i;
    }
    if (ctrl_) {
        warnOnce(name, i < 0 ? "no parameter \"" + name + "\" in " + ctrl_->file
                             : "parameter \"" + name + "\" has another type in " + ctrl_->file);
    }
    return -1;
}

int Animator::parameterIndex(int id, ParameterType type) const {
    int i = ctrl_ ? ctrl_->findParameterById(id) : -1;
    // Going through the name gives both overloads the same type check and the same warning key, so
    // one mistake made by name and by id is logged once.
    if (i >= 0) return parameterIndex(ctrl_->parameters[i].name, type);
    if (ctrl_) warnOnce("#" + std::to_string(id), "no parameter with id " + std::to_string(id) + " in " + ctrl_->file);
    return -1;
}

void Animator::setFloat(const std::string& name, float v) {
    if (int i = parameterIndex(name, ParameterType::Float); i >= 0) params_[i].f = v;
}
void Animator::setFloat(int id, float v) {
    if (int i = parameterIndex(id, ParameterType::Float); i >= 0) params_[i].f = v;
}
float Animator::getFloat(const std::string& name) const {
    int i = parameterIndex(name, ParameterType::Float);
    return i >= 0 ? params_[i].f : 0.f;
}
float Animator::getFloat(int id) const {
    int i = parameterIndex(id, ParameterType::Float);
    return i >= 0 ? params_[i].f : 0.f;
}
void Animator::setInteger(const std::string& name, int v) {
    if (int i = parameterIndex(name, ParameterType::Int); i >= 0) params_[i].i = v;
}
void Animator::setInteger(int id, int v) {
    if (int i = parameterIndex(id, ParameterType::Int); i >= 0) params_[i].i = v;
}
int Animator::getInteger(const std::string& name) const {
    int i = parameterIndex(name, ParameterType::Int);
    return i >= 0 ? params_[i].i : 0;
}
int Animator::getInteger(int id) const {
    int i = parameterIndex(id, ParameterType::Int);
    return i >= 0 ? params_[i].i : 0;
}
void Animator::setBool(const std::string& name, bool v) {
    int i = parameterIndex(name, ParameterType::Bool);
    // The Bool lookup lets triggers through for getBool(), so a write has to check the type again.
    if (i >= 0 && ctrl_->parameters[i].type == ParameterType::Bool) params_[i].b = v;
    else if (i >= 0) warnOnce(name, "\"" + name + "\" is a trigger; use setTrigger / resetTrigger");
}
void Animator::setBool(int id, bool v) {
    int i = ctrl_ ? ctrl_->findParameterById(id) : -1;
    // The name overload holds the trigger check. In the other branch the lookup is made only for
    // its warning about the unknown id.
    if (i >= 0) setBool(ctrl_->parameters[i].name, v);
    else parameterIndex(id, ParameterType::Bool);
}
bool Animator::getBool(const std::string& name) const {
    int i = parameterIndex(name, ParameterType::Bool);
    return i >= 0 && params_[i].b;
}
bool Animator::getBool(int id) const {
    int i = parameterIndex(id, ParameterType::Bool);
    return i >= 0 && params_[i].b;
}
void Animator::setTrigger(const std::string& name) {
    if (int i = parameterIndex(name, ParameterType::Trigger); i >= 0) params_[i].b = true;
}
void Animator::setTrigger(int id) {
    if (int i = parameterIndex(id, ParameterType::Trigger); i >= 0) params_[i].b = true;
}
void Animator::resetTrigger(const std::string& name) {
    if (int i = parameterIndex(name, ParameterType::Trigger); i >= 0) params_[i].b = false;
}
void Animator::resetTrigger(int id) {
    if (int i = parameterIndex(id, ParameterType::Trigger); i >= 0) params_[i].b = false;
}

// --- requests and state reports ------------------------------------------------------------------

int Animator::requestState(const std::string& state) const {
    int s = ctrl_ ? ctrl_->findState(state) : -1;
    // The prefix keeps state names apart from parameter names among the warning keys, so a state
    // and a parameter both called "Run" can each be reported. Unlike a parameter lookup, this also
    // warns when there is no controller.
    if (s < 0) warnOnce("state:" + state, "no state \"" + state + "\"" + (ctrl_ ? " in " + ctrl_->file : std::string(" (no controller)")));
    return s;
}

void Animator::play(const std::string& state, float normalizedTime) {
    // There is one request slot, so the last play() or crossFade() before a phase wins. Negative
    // start times become 0; values above 1 are kept and, for a loop, begin in a later pass.
    if (int s = requestState(state); s >= 0) request_ = {s, false, std::max(0.f, normalizedTime)};
}

void Animator::crossFade(const std::string& state, float normalizedDuration) {
    if (int s = requestState(state); s >= 0) request_ = {s, true, std::max(0.f, normalizedDuration)};
}

AnimatorStateView Animator::infoOf(const Slot& s) const {
    if (!ctrl_ || s.state < 0) return {};
    const AnimatorStateDef& d = ctrl_->states[s.state];
    // Clip time is divided by clip length, so 3.0 s into a 1.2 s loop reports 2.5: two full loops
    // and half of the third. The name and tag are views, not copies, so they should not be kept
    // beyond the controller's life.
    return {d.name, d.tag, static_cast<float>(s.time / d.clipLength), d.length(), d.loop, s.state};
}

AnimatorStateView Animator::currentState() const { return infoOf(cur_); }

AnimatorStateView Animator::nextState() const { return fading_ ? infoOf(next_) : AnimatorStateView{}; }

// --- the animation phase ------------------------------------------------------------------------

void Animator::step(float seconds) {
    // With no game time nothing is consumed: a pending request and set triggers wait for the first
    // step that has some.
    if (!ctrl_ || cur_.state < 0 || seconds <= 0) return;
    // Transitions: a request made since the last phase wins over the controller's own.
    if (request_.state >= 0) applyRequest();
    else evaluateTransitions();
    // States advance; the state being faded out keeps playing until the fade ends.
    advance(cur_, seconds);
    // The fade runs in game seconds, unaffected by the speed of either state, while advance()
    // scales each state's clip time by its own speed.
    if (fading_) {
        advance(next_, seconds);
        fadeElapsed_ += seconds;
    }
    // Events of both states, the outgoing one first.
    if (!fireEvents(cur_)) return;
    // A false result abandons the phase: no fade ends, no behaviour runs and no pose is written.
    // Queued entries and exits stay in calls_ for a later phase.
    if (fading_ && !fireEvents(next_)) return;
    // Tested after the time was added, so a fade of zero length begins and ends within one step,
    // and the pose written is already that of the new state alone.
    if (fading_ && fadeElapsed_ >= fadeSeconds_) {
        calls_.push_back({cur_, false});
        cur_ = next_;
        fading_ = false;
    }
    if (!runBehaviours()) return;
    writePose();
}

void Animator::applyRequest() {
    // Copied and cleared first, so a request is applied once.
    Request r = request_;
    request_ = {};
    if (r.fade) {
        const Slot& source = fading_ ? next_ : cur_;
        // The duration is a fraction of the source state's length: 0.25 of a state lasting 1.2 s
        // gives a 0.3 s fade. During a fade the source is the state being faded in, the one
        // startFade() will then fade out.
        startFade(r.state, r.amount * ctrl_->states[source.state].length(), 0);
        return;
    }
    calls_.push_back({cur_, false});
    // A jump during a fade leaves two states, and each needs its exit call to match the entry it
    // was given.
    if (fading_) calls_.push_back({next_, false});
    fading_ = false;
    const double t = r.amount * ctrl_->states[r.state].clipLength;
    // Equal time and prevTime mean nothing has been passed yet: clip events before the start point
    // do not fire, and one exactly at it fires in this step.
    cur_ = {r.state, t, t};
    calls_.push_back({cur_, true});
}

void Animator::evaluateTransitions() {
    // While fading, the state faded in may already leave (an interruption).
    const Slot& source = fading_ ? next_ : cur_;
    // Any-state transitions are tried before the state's own, and the first that passes in list
    // order is taken, so order is priority. At most one transition is taken per step.
    for (int i : ctrl_->anyStateTransitions) {
        const StateTransition& t = ctrl_->transitions[i];
        if (t.to == source.state && !t.canTransitionToSelf) continue;
        if (passes(t, source)) return take(t, source);
    }
    for (int i : ctrl_->states[source.state].transitions) {
        const StateTransition& t = ctrl_->transitions[i];
        if (passes(t, source)) return take(t, source);
    }
}

// The exit time is tested first, then all conditions must hold. A transition with neither passes
// at once. The source times are those of the previous advance, because transitions are evaluated
// before the states move.
bool Animator::passes(const StateTransition& t, const Slot& source) const {
    if (t.hasExitTime) {
        const AnimatorStateDef& d = ctrl_->states[source.state];
        const double before = source.prevTime / d.clipLength;
        const double after = source.time / d.clipLength;
        // With exit time 0.75, a step from 1.70 to 1.80 gives k = 1 and passes, since 1.75 was
        // crossed; the next one, from 1.80 to 1.90, gives k = 2 and fails, since 2.75 lies ahead.
        // If the conditions fail in the step that crosses the point, the transition waits for the
        // next loop.
        if (d.loop && t.exitTime < 1) {
            // Once per loop: the latest advance passed exitTime + k for some whole k.
            const double k = std::max(0.0, std::ceil(before - t.exitTime));
            // The other case, a clip that is held or an exit time of 1 or more, stays open once
            // the point is reached, so the conditions may become true at any later step.
            if (!(t.exitTime + k < after)) return false;
        } else if (after < t.exitTime) {
            return false;
        }
    }
    for (const TransitionCondition& c : t.conditions) {
        const ParamValue& p = params_[c.parameter];
        const bool isInt = ctrl_->parameters[c.parameter].type == ParameterType::Int;
        // Greater and Less compare as float for both number types, whereas Equals and NotEquals
        // compare integers and cut the threshold, so 2.9 counts as 2.
        const float v = isInt ? static_cast<float>(p.i) : p.f;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::Greater: ok = v > c.threshold; break;
            case ConditionMode::Less: ok = v < c.threshold; break;
            case ConditionMode::Equals: ok = p.i == static_cast<int>(c.threshold); break;
            case ConditionMode::NotEquals: ok = p.i != static_cast<int>(c.threshold); break;
            case ConditionMode::True:
            case ConditionMode::Trigger: ok = p.b; break;
            case ConditionMode::False: ok = !p.b; break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::take(const StateTransition& t, const Slot& source) {
    // The triggers it tested are used up.
    for (const TransitionCondition& c : t.conditions) {
        // Only the transition taken uses up triggers; one that was tested and failed leaves them
        // set. A trigger read through a True condition is not used up either.
        if (c.mode == ConditionMode::Trigger) params_[c.parameter].b = false;
    }
    // The seconds are computed before the call because source may refer to next_, which
    // startFade() overwrites.
    startFade(t.to, t.duration * ctrl_->states[source.state].length(), t.offset);
}

void Animator::startFade(int state, float seconds, float offset) {
    if (fading_) {
        // Interrupted: the state being faded out is left, the one faded in fades out now.
        calls_.push_back({cur_, false});
        // next_ must move to cur_ before it is overwritten below. It keeps its clip time, so the
        // state goes on playing from where it was, and only the older state gets an exit call.
        cur_ = next_;
    }
    const double t = offset * ctrl_->states[state].clipLength;
    next_ = {state, t, t};
    calls_.push_back({next_, true});
    fading_ = true;
    fadeElapsed_ = 0;
    fadeSeconds_ = seconds;
}

void Animator::advance(Slot& s, float seconds) const {
    // prevTime and time bound the stretch that fireEvents() and passes() examine, so each slot
    // must advance exactly once per step. The time is not wrapped or clamped here; loops are
    // counted from it, and a held clip runs on past its length.
    s.prevTime = s.time;
    s.time += static_cast<double>(seconds) * ctrl_->states[s.state].speed;
}

bool Animator::fireEvents(const Slot& s) {
    const AnimatorStateDef& d = ctrl_->states[s.state];
    // A state whose speed is zero or negative covers no stretch of clip time and fires nothing.
    if (!d.clip || d.clip->events.empty() || s.time <= s.prevTime) return true;
    const AnimationClip& clip = *d.clip;
    const double len = d.clipLength;
    // Every event whose time lies in [prevTime, time), once for each loop passed.
    const double firstLoop = d.loop ? std::floor(s.prevTime / len) : 0;
    // Visits at most 65 passes: the first and 64 more. A clip that is held has only pass 0.
    const double lastLoop = d.loop ? std::min(std::floor(s.time / len), firstLoop + kMaxLoopsPerStep) : 0;
    for (double loop = firstLoop; loop <= lastLoop; ++loop) {
        for (const ClipEvent& e : clip.events) {
            const double t = loop * len + e.time;
            // The window includes its start and excludes its end, so an event on the border of two
            // steps fires in the later one only. In a 1.2 s loop an event at 0.3 s lies at 1.5 s
            // in pass 1, and a step from 1.4 to 1.6 fires it.
            if (t < s.prevTime || t >= s.time) continue;
            bool received = false;
            SceneObject& o = sceneObject();
            // By index: a receiver may add components to the object.
            for (size_t i = 0; i < o.components().size(); ++i) {
                Component* c = o.components()[i].get();
                const TypeInfo* type = c->typeInfo();
                const MethodInfo* m = type ? type->method(e.method) : nullptr;
                // A component without type information, without the method or with one that takes
                // arguments is passed over and does not count as a receiver.
                if (!m || m->arity != 0) continue;
                Value result;
                m->call(static_cast<Object*>(c), {}, result);
                received = true;
                // Checked after each call, as a receiver may disable this animator or its object;
                // the remaining receivers and events of the step are then dropped.
                if (!enabledInWorld()) return false;
            }
            if (!received && clip.firstMissingReceiver(e.method)) {
                Log::warn(clip.file + ": event \"" + e.method + "\" at " + floatText(e.time) +
                          " s has no receiver on \"" + o.name + "\" (add a method of that name)");
            }
        }
    }
    return true;
}

bool Animator::runBehaviours() {
    // Most controllers have none: then nothing is called and their lists are not visited.
    if (!hasBehaviours_) {
        // Entries and exits are queued regardless, so without this the list would grow with each
        // transition.
        calls_.clear();
        return true;
    }
    // Exits first, then entries, then updates of the states playing now.
    dispatching_.swap(calls_);
    // After the swap calls_ holds the other list's storage, so the two buffers are reused from
    // phase to phase instead of being allocated again.
    calls_.clear();
    for (int pass = 0; pass < 2; ++pass) {
        const bool enter = pass == 1;
        for (const BehaviourCall& call : dispatching_) {
            if (call.enter != enter) continue;
            // Built from the slot copied when the call was queued, so an entry reports the state's
            // start time even though the state has advanced since.
            const AnimatorStateView info = infoOf(call.slot);
            for (auto& b : behaviours_[call.slot.state]) {
                if (enter) b->onEnterState(*this, info);
                else b->onLeaveState(*this, info);
            }
        }
    }
    dispatching_.clear();
    // A state entered in this phase gets its entry call and then its first frame call; a state
    // just left gets only the exit call. During a fade both states get frame calls, the outgoing
    // one first.
    const int playing[2] = {cur_.state, fading_ ? next_.state : -1};
    const Slot* slots[2] = {&cur_, &next_};
    for (int k = 0; k < 2; ++k) {
        if (playing[k] < 0) continue;
        const AnimatorStateView info = infoOf(*slots[k]);
        for (auto& b : behaviours_[playing[k]]) b->onStateFrame(*this, info);
    }
    // A callback may have switched the animator off, in which case step() writes no pose.
    return enabledInWorld();
}

void Animator::writePose() {
    const AnimatorStateDef& a = ctrl_->states[cur_.state];
    const AnimatorStateDef* b = fading_ ? &ctrl_->states[next_.state] : nullptr;
    const float ta = clipTime(a, cur_.time);
    const float tb = b ? clipTime(*b, next_.time) : 0.f;
    // The weight of the incoming state: 0.1 s into a 0.4 s fade gives 0.25, that is three quarters
    // of the old pose and one quarter of the new.
    const float w = !b ? 0.f : fadeSeconds_ > 0 ? std::min(1.f, fadeElapsed_ / fadeSeconds_) : 1.f;
    for (size_t i = 0; i < bones_.size(); ++i) {
        const ClipTrack* ka = a.boneTracks[i];
        const ClipTrack* kb = b ? b->boneTracks[i] : nullptr;
        // A bone that neither state animates is left alone and keeps its present pose; it is not
        // put back to rest.
        if (!ka && !kb) continue;
        Transform* t = bones_[i].get();
        // Null for a path that bindBones() could not find, which was reported there.
        if (!t) continue;
        const Rest& bone = rest_[i];
        // A channel only one of the two states animates blends with the bone's rest pose.
        auto vec = [&](std::vector<VectorKey> ClipTrack::*ch, const glm::vec3& rest, glm::vec3& out) {
            // A state may have no track for this bone, or a track whose channel is empty; both
            // count as not animated.
            const bool hasA = ka && !(ka->*ch).empty();
            const bool hasB = kb && !(kb->*ch).empty();
            if (!hasA && !hasB) return false;
            const glm::vec3 va = hasA ? AnimationClip::sample(ka->*ch, ta) : rest;
            if (!b) {
                out = va;
                return true;
            }
            out = glm::mix(va, hasB ? AnimationClip::sample(kb->*ch, tb) : rest, w);
            return true;
        };
        glm::vec3 v;
        // The comparison avoids setter calls for a bone whose value has not changed, such as one
        // held on its last key.
        if (vec(&ClipTrack::position, bone.restPosition, v) && v != t->localPosition()) t->setLocalPosition(v);
        if (vec(&ClipTrack::scale, bone.restScale, v) && v != t->localScale()) t->setLocalScale(v);
        const bool hasA = ka && !ka->rotation.empty();
        const bool hasB = kb && !kb->rotation.empty();
        if (hasA || hasB) {
            glm::quat q = hasA ? AnimationClip::sample(ka->rotation, ta) : bone.restRotation;
            // Rotations follow the same rule as the other channels, with slerp in place of the
            // linear mix.
            if (b) q = glm::slerp(q, hasB ? AnimationClip::sample(kb->rotation, tb) : bone.restRotation, w);
            if (q != t->localRotation()) t->setLocalRotation(q);
        }
    }
}

void Animator::reflect(Reflector<Animator>& r) {
    using S = const std::string&;
    // The casts choose the overloads taking a name, since each of these setters also has one
    // taking an id. The state name is copied into a string because the view does not own its text.
    r.field("controller", &Animator::controller)
        .property("currentStateName", [](Animator& a) { return std::string(a.currentState().name); })
        .property("normalizedTime", [](Animator& a) { return a.currentState().normalizedTime; })
        .property("blending", &Animator::blending)
        .method("setTrigger", static_cast<void (Animator::*)(S)>(&Animator::setTrigger))
        .method("resetTrigger", static_cast<void (Animator::*)(S)>(&Animator::resetTrigger))
        .method("setBool", static_cast<void (Animator::*)(S, bool)>(&Animator::setBool))
        .method("setFloat", static_cast<void (Animator::*)(S, float)>(&Animator::setFloat))
        .method("setInteger", static_cast<void (Animator::*)(S, int)>(&Animator::setInteger))
        .method("crossFade", &Animator::crossFade);
}

// The initialiser runs during static initialisation, so the component is registered under its name
// without an explicit call.
static const bool registered = registerComponent<Animator>("Animator");

}  // namespace plat
