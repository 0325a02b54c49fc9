/*
 * Checks how animation curves give values at, between and outside their keys, and how clips are
 * filled from JSON. The curve tests build keys directly and compare results with values worked out
 * by hand. The clip tests go through the reflected fields of the clip type, with a load context
 * that offers no assets, so good data must arrive as typed values and bad data must raise an error
 * naming the culprit.
 */
#include <gtest/gtest.h>

#include "Engine/Animation/AnimationClip.h"

using namespace Engine;

namespace {

using T = Keyframe::Tangent;

TEST(AnimationCurve, EvaluatesAtKeysBetweenThemAndBeyondThem) {
    const AnimationCurve linear{{{0, 0, T::Linear}, {1, 10, T::Linear}, {3, 20, T::Linear}}};
    // The ends and the peak are all flat, so each half follows 3u² - 2u³. At t = 0.25 that is
    // 0.1875 - 0.03125 = 0.15625, and t = 1.75 lies equally far from the last key, so it gives the
    // same.
    const AnimationCurve smooth{{{0, 0, T::Smooth}, {1, 1, T::Smooth}, {2, 0, T::Smooth}}};
    const AnimationCurve step{{{0, 2, T::Constant}, {1, 5, T::Constant}}};
    struct Case {
        const char* what;
        const AnimationCurve& curve;
        float t, expected;
    };
    const Case cases[] = {
        {"linear at a key", linear, 1, 10},
        {"linear between keys", linear, 2, 15},
        {"linear before the first key", linear, -1, 0},
        {"linear after the last key", linear, 5, 20},
        {"smooth at a key", smooth, 1, 1},
        {"smooth eases out of a flat first key", smooth, 0.25f, 0.15625f},
        {"smooth is symmetric about a peak", smooth, 1.75f, 0.15625f},
        {"constant holds until the next key", step, 0.99f, 2},
        {"constant at the next key", step, 1, 5},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.what;
    // A curve without keys evaluates to 0 instead of failing.
    EXPECT_EQ(AnimationCurve{}.Evaluate(1), 0);
}

TEST(AnimationCurve, KeysGivenOutOfOrderAreSorted) {
    AnimationCurve curve{{{2, 4}, {0, 0}, {1, 1}}};
    curve.Sort();
    // Halfway between the sorted keys (1, 1) and (2, 4) a straight line gives 1 + 0.5 * 3 = 2.5,
    // so keys without a stated tangent act as linear here.
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 2.5f);
}

// Reads a clip's authored fields the way a data asset is read.
class NoReferences final : public LoadContext {
public:
    // References are dropped and the callback is never run.
    void DeferReference(const Json&, const TypeInfo&, std::function<void(Object*)>) override {}
    // A field that asks for an asset fails the read.
    std::shared_ptr<Object> LoadAsset(const std::string& path, const TypeInfo&) override { throw FieldError("no asset " + path); }
};

// Looks each JSON name up in the clip's type information and lets that field read its own value.
// An unknown name throws FieldError, as a bad value does, so callers handle both alike.
void ReadFields(AnimationClip& clip, const Json& fields) {
    NoReferences context;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* field = AnimationClip::StaticType().FindField(it.key());
        if (!field) throw FieldError("unknown field " + it.key());
        field->read(clip, it.value(), context);
    }
}

TEST(AnimationClipFields, AClipIsAuthoredAsData) {
    AnimationClip clip;
    ReadFields(clip, Json::parse(R"({"loop": true,
        "tracks": [{"path": "Needle", "property": "localEulerAngles.z",
                    "curve": {"keys": [{"time": 1.5, "value": 90, "tangent": "Smooth"}, {"time": 0, "value": 0}]}},
                   {"path": "Light", "property": "active", "curve": {"keys": [{"time": 0, "value": 1}]}}],
        "events": [{"time": 2, "method": "StartMix", "argument": "now"}]})"));
    EXPECT_TRUE(clip.loop);
    ASSERT_EQ(clip.tracks.size(), 2u);
    EXPECT_EQ(clip.tracks[0].property, AnimatedProperty::LocalEulerAnglesZ);
    EXPECT_EQ(clip.tracks[1].property, AnimatedProperty::Active);
    // The keys are still in the order written, so the first is the one at 1.5.
    EXPECT_EQ(clip.tracks[0].curve.keys[0].tangent, T::Smooth);
    EXPECT_EQ(clip.events[0].argument, "now");
    // The last key is at 1.5 and the event at 2, so the event decides.
    EXPECT_FLOAT_EQ(clip.duration(), 2);  // no length given: up to the last event
    clip.Prepare();
    // Prepare has sorted the keys, bringing the one at 0 to the front.
    EXPECT_FLOAT_EQ(clip.tracks[0].curve.keys[0].time, 0);
}

TEST(AnimationClipFields, BadValuesAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // Each clip has one thing wrong: an unknown property, an unknown tangent, a missing method, a
    // negative time, or a field that events do not have. The reason is a word that the error
    // message must contain.
    const Case cases[] = {
        {R"({"tracks": [{"path": "", "property": "rotation.w", "curve": {}}]})", "rotation.w"},
        {R"({"tracks": [{"path": "", "property": "active", "curve": {"keys": [{"time": 0, "value": 1, "tangent": "Wobbly"}]}}]})", "Wobbly"},
        {R"({"events": [{"time": 1}]})", "method"},
        {R"({"events": [{"time": -1, "method": "Go"}]})", "time"},
        {R"({"events": [{"time": 1, "method": "Go", "when": 2}]})", "when"},
    };
    for (const Case& c : cases) {
        AnimationClip clip;
        try {
            ReadFields(clip, Json::parse(c.json));
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const FieldError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

}  // namespace
