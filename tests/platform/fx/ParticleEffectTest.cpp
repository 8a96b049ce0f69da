/*
 * Runs a particle effect inside a real World and checks, mostly frame by frame, how many particles
 * it holds and where, how old and how coloured they are. The fixture builds an object, configures
 * the effect while that object is off, then switches it on. Tests then advance time with
 * world.frame() and read the effect's public state, comparing it with counts worked out from rate,
 * burst and duration. The later groups vary frame length, emission shape and simulation space as
 * parameters. The last ones load the effect from a scene file written on the spot. The global time
 * scale is the one setting here that outlasts a test's own World.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/world/World.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/fx/ParticleEffectSystem.h"
#include "platform/scene/SceneLoading.h"
#include "platform/time/Time.h"
#include "support/TempAssets.h"

using plat::EmitShape;
using plat::ParticleEffect;
using plat::SimulationSpace;

namespace {

constexpr float kDt = 1.f / 60;

// gtest builds a new fixture for each test, so no particles or cycle time carry over. obj is
// initialised from world, so world must stay declared first.
struct ParticleFixture : testing::Test {
    plat::World world;
    plat::SceneObject* obj = world.createObject("Sparks");

    // An effect configured before it is switched on (so play on awake sees the settings).
    ParticleEffect& effect(const std::function<void(ParticleEffect&)>& setup) {
        // The object goes off before the component is added. Otherwise the effect could start with
        // default settings before setup has run.
        obj->setActive(false);
        auto* e = obj->addComponent<ParticleEffect>();
        setup(*e);
        obj->setActive(true);
        return *e;
    }
    void run(float seconds, float dt = kDt) {
        // Rounds instead of truncating, because a float quotient can land just under a whole
        // number: 0.3 s at 1/60 s must give 18 frames, not 17.
        const int n = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < n; ++i) world.frame(dt);
    }
};

// A burst of `n` long-lived particles and no steady emission.
auto burstOnly(int n, bool looping = false) {
    // Captures by value because the returned lambda runs after burstOnly has returned; references
    // to n and looping would dangle.
    return [=](ParticleEffect& e) {
        e.burst = n;
        e.rate = 0;
        // Longer than the runs that use this setup unchanged, so a change in the count there comes
        // from a burst, a clear or a restart and not from ageing.
        e.lifetime = 10;
        e.looping = looping;
        // The cycle length. When looping, the next burst falls at 0.5 s; the non-looping tests
        // that run 0.2 or 0.3 s stay inside the first cycle.
        e.duration = 0.5f;
    };
}

// --- play, pause, stop -------------------------------------------------------------------------

TEST_F(ParticleFixture, PlayOnAwakeEmitsTheBurstAtOnceAndPlayWhilePlayingDoesNotRestart) {
    auto& e = effect(burstOnly(5));
    EXPECT_TRUE(e.isPlaying());
    // No frame has run yet, so the burst has to come from switching the object on, not from the
    // first update.
    EXPECT_EQ(e.particles().size(), 5u);
    run(0.2f);
    e.play();  // already playing: no second burst, the cycle goes on
    EXPECT_EQ(e.particles().size(), 5u);
    EXPECT_NEAR(e.time(), 0.2f, 1e-4f);
}

TEST_F(ParticleFixture, WithoutPlayOnAwakeNothingHappensUntilPlay) {
    auto& e = effect([](ParticleEffect& e) {
        burstOnly(4)(e);
        e.playOnCreate = false;
    });
    run(0.5f);
    EXPECT_FALSE(e.isPlaying());
    EXPECT_TRUE(e.particles().empty());
    e.play();
    // Again without a frame in between: play() itself emits the burst.
    EXPECT_EQ(e.particles().size(), 4u);
}

TEST_F(ParticleFixture, PauseFreezesParticlesAndEmissionAndPlayResumesWhereItStopped) {
    auto& e = effect([](ParticleEffect& e) {
        e.rate = 30;
        e.burst = 2;
        e.lifetime = 5;
        e.looping = false;
        e.duration = 1;
    });
    // 18 frames at 30 per second give about 9 particles beside the burst of 2, with most of the 1
    // s cycle still to come.
    run(0.3f);
    e.pause();
    EXPECT_FALSE(e.isPlaying());
    EXPECT_TRUE(e.isPaused());
    // Plain auto makes a copy, so the frames that follow can't change the values compared below.
    const auto before = e.particles();
    const float t = e.time();
    run(0.5f);
    // Must be an ASSERT: the loop indexes both lists by the same i, which is valid only when the
    // sizes match.
    ASSERT_EQ(e.particles().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(e.particles()[i].position, before[i].position);
        EXPECT_EQ(e.particles()[i].age, before[i].age);
    }
    e.play();  // resumes: no new burst, the same cycle time
    EXPECT_TRUE(e.isPlaying());
    EXPECT_EQ(e.particles().size(), before.size());
    EXPECT_FLOAT_EQ(e.time(), t);
    // At 30 per second 0.1 s brings about 3 births, enough to show that emission is running again
    // and still within its cycle.
    run(0.1f);
    EXPECT_GT(e.particles().size(), before.size());
}

TEST_F(ParticleFixture, StopEndsEmissionButLivingParticlesMoveOnAndRunOut) {
    auto& e = effect([](ParticleEffect& e) {
        e.rate = 60;
        e.lifetime = 0.5f;
        e.startSpeed = 2;
    });
    // About 15 particles, the oldest 0.25 s old, so none is near its 0.5 s lifetime when emission
    // stops.
    run(0.25f);
    e.stop();
    EXPECT_FALSE(e.isPlaying());
    const size_t alive = e.particles().size();
    ASSERT_GT(alive, 0u);
    const glm::vec3 p0 = e.particles()[0].position;
    // Just one frame, so that nothing dies: the particle at index 0 is still the one whose
    // position was saved.
    world.frame(kDt);
    EXPECT_LE(e.particles().size(), alive);  // none new
    EXPECT_NE(e.particles()[0].position, p0);  // still moving
    EXPECT_TRUE(e.isAlive());
    // Longer than the youngest particle can still live, since the last birth was before stop().
    run(0.5f);
    EXPECT_TRUE(e.particles().empty());
    EXPECT_FALSE(e.isAlive());
}

TEST_F(ParticleFixture, StopThenPlayStartsAFreshCycleWithItsBurst) {
    auto& e = effect(burstOnly(3));
    run(0.3f);
    e.stop();
    e.play();
    EXPECT_EQ(e.particles().size(), 6u);  // the old three live on beside the new burst
    EXPECT_FLOAT_EQ(e.time(), 0);
    // clear() drops the particles but leaves the effect playing, unlike stop(), which ends
    // emission and keeps them.
    e.clear();
    EXPECT_TRUE(e.particles().empty());
    EXPECT_TRUE(e.isPlaying());
}

TEST_F(ParticleFixture, RestartPlaysFromTheStartWhateverTheState) {
    auto& e = effect(burstOnly(3));
    obj->setActive(false);
    // Shown and restarted the moment it is needed (a hit): one burst, not two.
    obj->setActive(true);
    // Switching on has already emitted three particles. restart() has to drop those before its own
    // burst, or there would be six.
    e.restart();
    EXPECT_EQ(e.particles().size(), 3u);
    run(0.3f);
    e.pause();
    e.restart();  // from paused too
    EXPECT_TRUE(e.isPlaying());
    // Three and not six: unlike stop() followed by play(), a restart does not keep the old
    // particles.
    EXPECT_EQ(e.particles().size(), 3u);
    EXPECT_FLOAT_EQ(e.time(), 0);
    for (const auto& p : e.particles()) EXPECT_EQ(p.age, 0);
}

TEST_F(ParticleFixture, AOneShotEffectStopsAfterItsLastParticleDies) {
    auto& e = effect([](ParticleEffect& e) {
        e.burst = 4;
        e.rate = 0;
        e.lifetime = 0.5f;
        e.looping = false;
        e.duration = 0.2f;
    });
    // 0.4 s lies between the end of the 0.2 s cycle and the 0.5 s lifetime, the span in which the
    // effect has nothing to emit but still counts as playing.
    run(0.4f);
    EXPECT_TRUE(e.isPlaying());  // emission over, particles still alive
    EXPECT_EQ(e.particles().size(), 4u);
    // Reaches 0.6 s, past the lifetime of the burst born at 0, and the effect ends by itself.
    run(0.2f);
    EXPECT_TRUE(e.particles().empty());
    EXPECT_FALSE(e.isPlaying());
    e.play();  // stopped by itself: plays from the start again
    EXPECT_EQ(e.particles().size(), 4u);
}

TEST_F(ParticleFixture, SwitchingOffClearsAndSwitchingOnPlaysFromTheStart) {
    auto& e = effect(burstOnly(3, true));
    // With a 0.5 s cycle the bursts fall at 0 and 0.5 s; the third would come at 1 s.
    run(0.7f);  // two bursts
    ASSERT_EQ(e.particles().size(), 6u);
    obj->setActive(false);
    EXPECT_TRUE(e.particles().empty());
    EXPECT_FALSE(e.isPlaying());
    world.frame(kDt);
    obj->setActive(true);
    EXPECT_TRUE(e.isPlaying());
    EXPECT_EQ(e.particles().size(), 3u);
    EXPECT_FLOAT_EQ(e.time(), 0);
    // The renderer draws what the effect system lists.
    auto drawnSources = [&] {
        int n = 0;
        world.system<plat::ParticleEffectSystem>().forEach([&](const plat::ParticleEffect& fx) {
            // Compares addresses, so the system must hand out this very effect and not a copy of
            // it.
            EXPECT_EQ(&fx, &e);
            ++n;
        });
        return n;
    };
    EXPECT_EQ(drawnSources(), 1);
    // Disables the component alone while its object stays active; that must be enough to take it
    // off the system's list.
    e.setEnabled(false);
    EXPECT_EQ(world.system<plat::ParticleEffectSystem>().count(), 0u);
    EXPECT_EQ(drawnSources(), 0);  // nothing left for the renderer either
}

TEST_F(ParticleFixture, NothingMovesOrIsBornAtTimeScaleZero) {
    auto& e = effect([](ParticleEffect& e) {
        e.rate = 30;
        e.lifetime = 2;
    });
    run(0.2f);
    const auto before = e.particles();
    plat::Time::setTimeScale(0);
    run(1);
    // The time scale is static and shared by all worlds in the process. It is set back before the
    // ASSERT, because a failing ASSERT leaves the test at once and would freeze the tests after
    // it.
    plat::Time::setTimeScale(1);
    ASSERT_EQ(e.particles().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(e.particles()[i].position, before[i].position);
}

// --- emission amounts --------------------------------------------------------------------------

// How many are born must not depend on the frame time (rate and bursts over 1.1 s).
class EmissionAmount : public ParticleFixture, public testing::WithParamInterface<float> {};

TEST_P(EmissionAmount, DoesNotDependOnTheFrameTime) {
    auto& e = effect([](ParticleEffect& e) {
        e.rate = 20;
        e.burst = 3;
        e.duration = 0.2f;  // shorter than some frames: one frame can end two cycles
        e.looping = true;
        e.lifetime = 10;
        // Well above the roughly 40 particles expected, so the cap can't hide a wrong count.
        e.maxParticles = 1000;
    });
    const float dt = GetParam();
    const int frames = static_cast<int>(std::lround(1.1f / dt));
    for (int i = 0; i < frames; ++i) world.frame(dt);
    // Bursts at 0, 0.2, … 1.0 s, and 20 per second for 1.1 s.
    EXPECT_NEAR(static_cast<int>(e.particles().size()), 6 * 3 + 22, 1);
}

// At 0.275 s the run is four frames. The third goes from 0.55 to 0.825 s and passes the cycle ends
// at 0.6 and 0.8 s, so it has to emit two bursts.
INSTANTIATE_TEST_SUITE_P(FrameTimes, EmissionAmount,
                         testing::Values(1.f / 120, 1.f / 60, 1.f / 30, 0.1f, 0.275f));

TEST_F(ParticleFixture, ParticlesBornWithinAFrameAreSpreadOverIt) {
    auto& e = effect([](ParticleEffect& e) {
        e.rate = 100;
        e.lifetime = 5;
        e.startSpeed = 1;
        e.radius = 0;
    });
    // One frame of 0.1 s at 100 per second is 10 births, 0.01 s apart. With speed 1 and radius 0 a
    // particle's distance from the origin equals its age.
    world.frame(0.1f);
    ASSERT_EQ(e.particles().size(), 10u);
    float youngest = 1, oldest = 0;
    for (const auto& p : e.particles()) {
        EXPECT_NEAR(glm::length(p.position), p.age, 1e-5f);  // moved for as long as it lived
        youngest = std::min(youngest, p.age);
        oldest = std::max(oldest, p.age);
    }
    // The two bounds together demand a spread: if all ten were born at the same moment, youngest
    // and oldest would be equal and one check would fail.
    EXPECT_LT(youngest, 0.02f);
    EXPECT_GT(oldest, 0.08f);
}

TEST_F(ParticleFixture, EmissionWaitsAtMaxParticlesAndResumesWhenSomeDie) {
    auto& e = effect([](ParticleEffect& e) {
        e.rate = 100;
        e.lifetime = 0.5f;
        e.maxParticles = 10;
    });
    // Uncapped, 0.3 s at 100 per second would be 30 particles.
    run(0.3f);
    EXPECT_EQ(e.particles().size(), 10u);
    // Twice the 0.5 s lifetime, so the first ten are long dead and a full count means that their
    // places were filled again.
    run(1);
    EXPECT_EQ(e.particles().size(), 10u);
    EXPECT_TRUE(e.isEmitting());
}

TEST_F(ParticleFixture, SizeAndColourFadeLinearlyOverALifetime) {
    auto& e = effect([](ParticleEffect& e) {
        // Has to come first: burstOnly sets lifetime to 10, which the next line replaces with 1.
        burstOnly(1)(e);
        e.lifetime = 1;
        e.startSize = 1;
        e.endSize = 0;
        e.startColour = {1, 0, 0, 1};
        e.endColour = {0, 0, 1, 0};
    });
    ASSERT_EQ(e.particles().size(), 1u);
    EXPECT_FLOAT_EQ(e.particles()[0].size, 1);
    // Half the lifetime, so each faded value is midway: size and red fall from 1 to 0.5, blue
    // rises from 0 to 0.5, alpha falls from 1 to 0.5.
    run(0.5f);
    const plat::Particle& p = e.particles()[0];
    EXPECT_NEAR(p.size, 0.5f, 1e-4f);
    EXPECT_NEAR(p.colour.x, 0.5f, 1e-4f);
    EXPECT_NEAR(p.colour.z, 0.5f, 1e-4f);
    EXPECT_NEAR(p.colour.w, 0.5f, 1e-4f);
}

// --- shapes and spaces -------------------------------------------------------------------------

TEST_F(ParticleFixture, SphereEmitsOutwardFromInsideItsRadius) {
    auto& e = effect([](ParticleEffect& e) {
        burstOnly(200)(e);
        e.maxParticles = 200;
        e.radius = 2;
        e.startSpeed = 3;
    });
    // No frame runs in this test, so the positions below are the birth positions.
    ASSERT_EQ(e.particles().size(), 200u);
    glm::vec3 mean{0};
    for (const auto& p : e.particles()) {
        EXPECT_LE(glm::length(p.position), 2.0001f);
        EXPECT_NEAR(glm::length(p.velocity), 3, 1e-4f);
        // A particle born almost at the centre has no usable outward direction, and normalising a
        // zero vector gives NaN.
        if (glm::length(p.position) > 1e-3f) {
            EXPECT_GT(glm::dot(glm::normalize(p.position), glm::normalize(p.velocity)), 0.9999f);
        }
        mean += glm::normalize(p.velocity);
    }
    // The mean of 200 random unit vectors is typically about 1/√200 ≈ 0.07 long, so 0.2 leaves
    // room for chance and still catches a lopsided spread.
    EXPECT_LT(glm::length(mean / 200.f), 0.2f);  // every way, not a favoured one
}

struct ConeCase {
    // In degrees, measured from the forward axis to the cone's side, so 90 is a half space and not
    // a quarter.
    float angle;
    float radius;
};

class ConeShape : public ParticleFixture, public testing::WithParamInterface<ConeCase> {};

TEST_P(ConeShape, EmitsFromItsBaseDiscWithinItsAngleOfForward) {
    const auto c = GetParam();
    auto& e = effect([&](ParticleEffect& e) {
        burstOnly(100)(e);
        e.maxParticles = 100;
        e.shape = EmitShape::Cone;
        e.coneAngle = c.angle;
        e.radius = c.radius;
    });
    // The cosine falls as the angle grows, so the largest allowed angle becomes a lower limit for
    // cosT: 25° gives about 0.906.
    const float cosMax = std::cos(glm::radians(c.angle));
    float widest = 1;
    for (const auto& p : e.particles()) {
        EXPECT_FLOAT_EQ(p.position.z, 0);
        EXPECT_LE(glm::length(glm::vec2(p.position)), c.radius + 1e-4f);
        const float cosT = glm::normalize(p.velocity).z;
        EXPECT_GE(cosT, cosMax - 1e-4f);
        widest = std::min(widest, cosT);
    }
    // For 25° the limit is about 0.953, so at least one of the 100 particles must lean more than
    // about 17.6° from forward.
    if (c.angle > 0) EXPECT_LT(widest, 1 - 0.5f * (1 - cosMax));  // the angle is used, not just forward
}

INSTANTIATE_TEST_SUITE_P(Cases, ConeShape, testing::Values(
    ConeCase{0, 0},     // a single straight jet
    ConeCase{25, 0.5f}, // the default spread
    ConeCase{90, 1}));  // a hemisphere

class SimulationSpaces : public ParticleFixture, public testing::WithParamInterface<SimulationSpace> {};

TEST_P(SimulationSpaces, WorldParticlesStayBehindAMovedEffectLocalOnesTravelWithIt) {
    const SimulationSpace space = GetParam();
    // Position and rotation are set before the effect exists, since the burst leaves as soon as
    // the object is switched on.
    obj->transform().setPosition({10, 0, 0});
    obj->transform().setLocalEulerAngles({0, 90, 0});  // forward is world +x
    auto& e = effect([&](ParticleEffect& e) {
        burstOnly(1)(e);
        e.shape = EmitShape::Cone;
        e.coneAngle = 0;
        e.radius = 0;
        e.startSpeed = 1;
        e.simulationSpace = space;
    });
    run(0.5f);
    // Moved after the particle has flown 0.5 units; the one frame after that shows whether it
    // follows. World space expects x near 10.517, local space near 0.517.
    obj->transform().setPosition({0, 0, 0});
    world.frame(kDt);
    const plat::Particle& p = e.particles()[0];
    const float travelled = 0.5f + kDt;
    // Where the renderer draws it: world ones where they flew, local ones ahead of the effect.
    const glm::vec3 drawn(e.particleSpace() * glm::vec4(p.position, 1));
    EXPECT_NEAR(drawn.x, space == SimulationSpace::World ? 10 + travelled : travelled, 1e-3f);
    EXPECT_NEAR(drawn.z, 0, 1e-3f);
    if (space == SimulationSpace::World) {
        EXPECT_NEAR(p.position.x, 10 + travelled, 1e-3f);
        EXPECT_NEAR(p.velocity.x, 1, 1e-5f);
    } else {
        // In the effect's own axes: straight ahead, wherever the effect is now.
        EXPECT_NEAR(p.position.z, travelled, 1e-3f);
        EXPECT_NEAR(p.position.x, 0, 1e-5f);
        EXPECT_NEAR(p.velocity.z, 1, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Spaces, SimulationSpaces,
                         testing::Values(SimulationSpace::World, SimulationSpace::Local));

TEST(ParticleDeterminism, TheSameWorldGivesTheSameParticles) {
    auto runOnce = [] {
        plat::World world;
        auto* e = world.createObject("Smoke")->addComponent<ParticleEffect>();
        e->rate = 40;
        for (int i = 0; i < 30; ++i) world.frame(kDt);
        // The lambda returns a copy, so the particles outlive the World that is destroyed here.
        return e->particles();
    };
    const auto a = runOnce();
    // A second World in the same process: random numbers drawn from a sequence the first run had
    // already advanced would show up as different positions.
    const auto b = runOnce();
    ASSERT_EQ(a.size(), b.size());
    // Two empty lists would also compare equal and prove nothing.
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
}

}  // namespace

// --- as scene data -----------------------------------------------------------------------------

namespace fxdata {

struct ParticleData : testing::Test {
    test::TempAssets assets;
    plat::World world;
    // effectFields is spliced into the JSON as it stands, after a comma, so it needs at least one
    // field; an empty string would leave a trailing comma and an invalid file.
    void scene(const std::string& effectFields) {
        assets.write("scenes/Fx.json", R"({"name": "Fx", "objects": [
            {"name": "Hit", "position": [0, 1, 0], "components": [{"type": "ParticleEffect", )" + effectFields +
                                               "}]}]}");
    }
};

TEST_F(ParticleData, AnEffectLoadsFromItsFieldsAndPlaysOnAwake) {
    scene(R"("burst": 12, "rate": 0, "looping": false, "shape": "cone", "coneAngle": 10, "radius": 0,
             "simulationSpace": "world", "startColour": [1, 0.5, 0, 1], "lifetime": 0.4)");
    std::string error;
    ASSERT_TRUE(world.scenes().loadNow("Fx", &error)) << error;
    auto* e = world.findByName("Hit")->component<ParticleEffect>();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isPlaying());
    ASSERT_EQ(e->particles().size(), 12u);
    EXPECT_EQ(e->shape, EmitShape::Cone);
    // With radius 0 the birth point is the object's own position, so y is 1; in local space it
    // would be 0.
    EXPECT_NEAR(e->particles()[0].position.y, 1, 1e-5f);  // born in world space at the object
    EXPECT_EQ(e->particles()[0].colour, glm::vec4(1, 0.5f, 0, 1));
}

TEST_F(ParticleData, AnUnknownShapeNameIsALoadErrorNamingTheField) {
    // The JSON itself is well formed, so the load has to fail on the value of the field and not on
    // parsing.
    scene(R"("shape": "square")");
    std::string error;
    EXPECT_FALSE(world.scenes().loadNow("Fx", &error));
    EXPECT_NE(error.find("scenes/Fx.json"), std::string::npos) << error;
    EXPECT_NE(error.find("shape"), std::string::npos) << error;
}

}  // namespace fxdata
