/*
 * Steps a Runtime in fixed frames and checks how many particles a ParticleSystem holds, and their
 * age, place and colour. Make() builds a system that is fully configured before it becomes active,
 * and Run() advances the whole runtime by a time in seconds. Particles appear during a frame with
 * age 0 and start to age in the next one, so after n frames the first ones are n - 1 frames old.
 * The expected numbers below rest on that offset.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Random.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Scene/Runtime.h"

using namespace Engine;

namespace {

using PS = ParticleSystem;
// The expected counts and ages are worked out for this step; another value would shift when bursts
// fire and particles end.
constexpr double Frame = 0.1;

class ParticleSystemTest : public ::testing::Test {
protected:
    // A system configured before it starts: created inactive, set up, then activated.
    PS* Make(const std::function<void(PS&)>& setUp) {
        // The member is overwritten by each call, so a test with two systems must save the first
        // object itself.
        object = GameObject::Create("Effect");
        object->SetActive(false);
        PS* ps = object->AddComponent<PS>();
        // Defaults that keep a test quiet: particles outlive the run and nothing is emitted by
        // rate. setUp runs afterwards and can override both.
        ps->main().startLifetime = 100;
        ps->emission().rateOverTime = 0;
        setUp(*ps);
        object->SetActive(true);
        return ps;
    }
    void Run(double seconds) {
        // Rounds instead of truncating: 0.6 / 0.1 comes out just under 6 in floating point, and a
        // plain cast would lose a frame.
        for (int frames = static_cast<int>(std::lround(seconds / Frame)); frames > 0; --frames) runtime.Step(Frame);
    }
    Runtime runtime;
    GameObject* object = nullptr;
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndInItsBursts) {
    struct Case {
        const char* what;
        float rate;
        std::vector<PS::Burst> bursts;
        bool looping;
        int maxParticles;
        double seconds;
        size_t expected;
    };
    // The cycle lasts 1 s. In 1.9 s the rate gives 19 particles and the bursts at 0, 0.5, 1 and
    // 1.5 give 3 + 2 + 3 + 2 = 10, so 29. Without looping, 10 + 3 = 13 remain after 3 s. A burst
    // at 0.5 belongs to the frame that starts at 0.5, so it is absent after five frames and
    // present after six.
    const Case cases[] = {
        {"rate for a second", 10, {}, true, 1000, 1.0, 10},
        {"rate for part of a second", 10, {}, true, 1000, 0.5, 5},
        {"a burst at the start", 0, {{0, 7}}, true, 1000, 0.1, 7},
        {"a burst not reached yet", 0, {{0.5f, 7}}, true, 1000, 0.5, 0},
        {"a burst just passed", 0, {{0.5f, 7}}, true, 1000, 0.6, 7},
        {"rate and bursts, into a second cycle", 10, {{0, 3}, {0.5f, 2}}, true, 1000, 1.9, 29},
        {"not looping: one cycle only", 10, {{0, 3}}, false, 1000, 3.0, 13},
        {"capped by maxParticles", 10, {{0, 50}}, true, 20, 1.0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PS* ps = Make([&](PS& s) {
            s.main().duration = 1;
            s.main().looping = c.looping;
            s.main().maxParticles = c.maxParticles;
            s.emission().rateOverTime = c.rate;
            s.emission().bursts = c.bursts;
        });
        Run(c.seconds);
        EXPECT_EQ(ps->particleCount(), c.expected);
        // Removes the system so that the next case runs alone.
        runtime.DestroyImmediate(object);
    }
}

TEST_F(ParticleSystemTest, ParticlesAgeMoveAndEndWithTheirLifetime) {
    PS* ps = Make([](PS& s) {
        s.main().startLifetime = 0.5f;
        s.main().startSpeed = 2;
        s.main().startColor = {1, 0.5f, 0, 1};
        s.shape().enabled = false;  // from the origin along Z
        s.emission().bursts = {{0, 3}};
        s.colorOverLifetime().enabled = true;
        s.colorOverLifetime().color.alphaKeys = {{1, 0}, {0, 1}};
    });
    // Set before the first frame, so the particles start from x 1.
    object->transform().localPosition({1, 0, 0});
    Run(0.1);  // emitted this frame
    ASSERT_EQ(ps->particleCount(), 3u);
    Run(0.2);
    // A reference into the system's own particles, so it is read before the next Run() can remove
    // them.
    const PS::Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.age, 0.2f, 1e-5f);
    // Two frames of ageing at speed 2 move it 2 x 0.2 = 0.4 along Z.
    EXPECT_TRUE(Math::Approximately(p.position, {1, 0, 0.4f}));
    EXPECT_NEAR(p.color.a, 0.6f, 1e-5f);  // start colour times the gradient at 0.2 / 0.5
    EXPECT_FLOAT_EQ(p.color.g, 0.5f);
    Run(0.2);
    // Age 0.4 is still under the lifetime of 0.5.
    EXPECT_EQ(ps->particleCount(), 3u);
    Run(0.1);  // age 0.5: gone
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_TRUE(ps->isPlaying());  // still looping
}

TEST_F(ParticleSystemTest, NewStartColoursReachNewParticlesAndNewGradientsReachAll) {
    PS* ps = Make([](PS& s) {
        s.emission().bursts = {{0, 1}, {0.5f, 1}};
        s.colorOverLifetime().enabled = true;
    });
    Run(0.1);
    ps->startColor({0, 1, 0, 1});
    // Brings the total to 0.6 s, so the burst at 0.5 has fired with the new start colour.
    Run(0.5);
    ASSERT_EQ(ps->particleCount(), 2u);
    EXPECT_EQ(ps->particles()[0].color, Color::White());
    EXPECT_EQ(ps->particles()[1].color, Color(0, 1, 0, 1));

    // A single key makes the gradient constant. It multiplies the start colour, so white turns
    // grey and green drops to 0.5, for particles already alive too.
    ps->colorOverLifetimeGradient(Gradient({{{0.5f, 0.5f, 0.5f}, 0}}));
    Run(0.1);
    EXPECT_EQ(ps->particles()[0].color, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(ps->particles()[1].color, Color(0, 0.5f, 0, 1));
}

TEST_F(ParticleSystemTest, AFinishedSystemWithTheDestroyActionRemovesItsObject) {
    PS* ps = Make([](PS& s) {
        s.main().duration = 0.2f;
        s.main().looping = false;
        s.main().startLifetime = 0.5f;
        s.main().stopAction = PS::StopAction::Destroy;
        s.emission().bursts = {{0, 2}};
    });
    // Turns false once the object is destroyed, which a raw pointer could not show.
    Ref<GameObject> effect(object);
    Run(0.5);
    EXPECT_TRUE(effect);
    // Emission ended after 0.2 s, but the particles are only 0.4 s old, so the system still counts
    // as playing.
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    Run(0.1);  // the last particle dies at age 0.5
    EXPECT_FALSE(effect);

    // A looping system goes once stopped and empty; one that never played stays.
    PS* looping = Make([](PS& s) {
        s.main().startLifetime = 0.3f;
        s.main().stopAction = PS::StopAction::Destroy;
        s.emission().rateOverTime = 10;
    });
    Ref<GameObject> loopingEffect(object);
    Run(1.0);
    // Ends emission but leaves living particles. The youngest has age 0 here, so it is there after
    // 0.2 s and gone after 0.4 s.
    looping->Stop();
    Run(0.2);
    EXPECT_TRUE(loopingEffect);
    Run(0.2);
    EXPECT_FALSE(loopingEffect);

    Make([](PS& s) {
        // This system is empty from the start, but it has not played, so the destroy action must
        // not fire.
        s.main().playOnAwake = false;
        s.main().stopAction = PS::StopAction::Destroy;
    });
    Ref<GameObject> idle(object);
    Run(1.0);
    EXPECT_TRUE(idle);
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheirSystemAndWorldOnesStayBehind) {
    const auto make = [&](PS::SimulationSpace space) {
        return Make([&](PS& s) {
            s.main().simulationSpace = space;
            // With no speed and no shape, any change of position comes from moving the object.
            s.main().startSpeed = 0;
            s.shape().enabled = false;
            s.emission().bursts = {{0, 1}};
        });
    };
    PS* local = make(PS::SimulationSpace::Local);
    GameObject* localObject = object;
    PS* world = make(PS::SimulationSpace::World);
    Run(0.1);
    localObject->transform().localPosition({0, 3, 0});
    object->transform().localPosition({0, 3, 0});
    Run(0.1);
    // Both results are world positions: the local particle moved up with its object, the world one
    // stayed at the origin.
    EXPECT_TRUE(Math::Approximately(local->particles()[0].position, {0, 3, 0}));
    EXPECT_TRUE(Math::Approximately(world->particles()[0].position, {0, 0, 0}));
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    const auto positions = [&] {
        // Seeded anew on each call, so both runs draw the same random sequence.
        Random::Seed(42);
        PS* ps = Make([](PS& s) {
            s.shape().shape = PS::Shape::Sphere;
            s.emission().bursts = {{0, 5}};
        });
        Run(0.2);
        std::vector<Vector3> result;
        for (const auto& p : ps->particles()) {
            result.push_back(p.position);
            // After two frames a particle has moved for one, so taking back 0.1 s of velocity
            // gives its starting point.
            EXPECT_LE(glm::length(p.position - p.velocity * 0.1f), 1.0f + 1e-4f);  // started inside the ball
        }
        runtime.DestroyImmediate(object);
        return result;
    };
    const auto first = positions();
    EXPECT_EQ(first, positions());
    // Guards against an equality that would hold just because all particles start alike.
    EXPECT_NE(first[0], first[1]);
}

}  // namespace
