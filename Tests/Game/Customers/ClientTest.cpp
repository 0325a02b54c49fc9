// A customer: stopping on its place, the wish, the hand-over, the reactions and leaving.
#include <algorithm>
#include <set>

#include "Brewing/Effect.h"
#include "Brewing/Potion.h"
#include "Brewing/UIEffect.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Core/Log.h"
#include "Engine/Data/Resources.h"
#include "Game/Customers/ShopFixture.h"
#include "Menus/MenuComplete.h"

namespace Kappora::Testing {
namespace {

// These tests run a customer through the whole shop and look at it at chosen moments of game time.
// Start loads the scene and steps once more so that the queue has its customers and the first one
// has ordered; after that a test calls the customer directly and advances the frames. Checks made
// just before and just after a moment pin down when a step of the hand-over happens. Times within
// a test add up, so changing one wait shifts every later check.
class ClientTest : public ShopFixture {
protected:
    void Start(const std::string& effects = kAllEffects) {
        Load(effects);
        Frames(1);
    }
    std::shared_ptr<Effect> Fx(const std::string& name) { return Engine::Resources::Current().Load<Effect>("Effects/" + name); }
    // There is no current customer once the served one leaves, so tests that go past the hand-over
    // keep their own reference from before it.
    Client& served() { return *queue().current(); }
    // The path is relative to the customer and has to exist, since the result of Find is
    // dereferenced unchecked. Inactive children such as Goose are found too.
    Engine::GameObject& child(Client& c, const std::string& path) { return c.transform().Find(path)->gameObject(); }
};

TEST_F(ClientTest, AWaitingCustomerStopsExactlyOnAStopPointItReachedOrPassed) {
    Start();
    Seconds(2);
    Client& c = client(2);
    c.splineFollower()->SetPercent(0.7);  // beyond its place
    c.StopAt(0.3);
    c.Move();
    Frames(1);
    // At speed 2 on a 10-unit path one frame covers about 0.0033 of the path, so landing on 0.3
    // from 0.7 means the customer was set back, not that it walked.
    EXPECT_DOUBLE_EQ(c.splineFollower()->percent(), 0.3);
    EXPECT_TRUE(c.stopped());
    EXPECT_FALSE(c.animator()->GetBool("Walk"));

    c.StopAt(1.0);  // sent to the end: it walks there and stands
    c.Move();
    Frames(1);
    EXPECT_TRUE(c.animator()->GetBool("Walk"));
    // From 0.3 to 1.0 is 7 units, 3.5 s at speed 2, so 5 s leaves time to arrive.
    Seconds(5);
    EXPECT_DOUBLE_EQ(c.splineFollower()->percent(), 1.0);
    EXPECT_TRUE(c.stopped());
}

TEST_F(ClientTest, TheWishHoldsThreeDifferentUnlockedEffectsWithTheirMarks) {
    Start();
    // The wish is drawn at random; repeating the order 40 times makes a rare duplicate or a locked
    // effect likely to show.
    for (int round = 0; round < 40; ++round) {
        served().Order();
        const auto& wish = served().desiredEffects;
        ASSERT_EQ(wish.size(), 3u);
        // Two effects count as the same kind only if both type and status match, so three entries
        // in the set mean three different wishes.
        std::set<std::pair<Effect::Type_e, Effect::Status_e>> kinds;
        for (size_t i = 0; i < 3; ++i) {
            ASSERT_TRUE(wish[i]);
            EXPECT_NE(wish[i]->effectType, Effect::Type_e::Vitality) << "locked until level 3";
            kinds.insert({wish[i]->effectType, wish[i]->status});
            // Icon i shows wish i. An effect with status None shows neither mark, because both
            // comparisons below are then false.
            auto* icon = child(served(), "Bubble/Icon" + std::to_string(i)).GetComponent<UIEffect>();
            EXPECT_EQ(icon->iNegative->activeSelf(), wish[i]->status == Effect::Status_e::Negative);
            EXPECT_EQ(icon->iPositive->activeSelf(), wish[i]->status == Effect::Status_e::Positive);
        }
        EXPECT_EQ(kinds.size(), 3u);
    }
    EXPECT_TRUE(child(served(), "Bubble").activeSelf());
    served().HideUI();
    EXPECT_FALSE(child(served(), "Bubble").activeSelf());
}

TEST_F(ClientTest, FewerThanThreeUnlockedEffectsAreDrawnAgain) {
    // VitalityLate needs level 3, which leaves two effects to draw from, so the third place has to
    // repeat one of them.
    Start(R"(["Effects/ForcePos", "Effects/SlimNeg", "Effects/VitalityLate"])");
    const auto& wish = served().desiredEffects;
    ASSERT_EQ(wish.size(), 3u);
    for (const auto& e : wish) EXPECT_TRUE(e->effectType == Effect::Type_e::Force || e->effectType == Effect::Type_e::Slim);
    EXPECT_FALSE(wish[0]->Equals(*wish[1]));  // the first two draws still differ
}

TEST_F(ClientTest, NoUnlockedEffectGivesAWarningAndNoWish) {
    // The capture begins before Start because the first customer orders, and warns, during the
    // loading frames.
    Engine::LogCapture log;
    Start(R"(["Effects/VitalityLate"])");
    EXPECT_TRUE(served().desiredEffects.empty());
    EXPECT_FALSE(child(served(), "Bubble").activeSelf());
    // One warning of the customer's; the services of this small scene have no advertisement units
    // and say so too.
    const auto& lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& l) { return l.level == Engine::LogLevel::Warning && l.text.find("[Client]") != std::string::npos; }), 1);
}

TEST_F(ClientTest, ASuccessfulPotionIsDrunkAtHalfASecondAndWinsTheLevelAt4_75) {
    Start();
    Client& c = served();
    // Copied before the hand-over, so the growth is measured against the scale the customer
    // started with.
    const Engine::Vector3 headScale = child(c, "Model/Head").transform().localScale();
    Engine::GameObject* bottle = Engine::GameObject::Create("Bottle");
    bottle->transform().position({0, 5.5f, 0});
    Potion* potion = bottle->AddComponent<Potion>();  // it starts bobbing above the cauldron
    Frames(1);
    // Only the two IntelPos entries act on the head, at 0.2 each; ForcePos leaves it alone. This
    // gives the 0.4 checked below.
    c.GetPotion(potion, Cauldron::MixStatus_e::Success, {Fx("IntelPos"), Fx("ForcePos"), Fx("IntelPos")});
    EXPECT_FALSE(player().isControllable());
    EXPECT_EQ(bottle->transform().parent(), &child(c, "Model/Hand").transform());
    EXPECT_EQ(bottle->transform().localScale(), Engine::Vector3(1.2f));
    // The drinking starts at 0.5 s, so it is checked at 0.45 s and again at 0.55 s.
    Seconds(0.45);
    EXPECT_NE(c.animator()->currentStateName(), "Drinking");
    Seconds(0.1);
    EXPECT_EQ(c.animator()->currentStateName(), "Drinking");
    // In the hand: the bobbing stopped, moved and turned onto the hand point in half a second.
    EXPECT_TRUE(Engine::Math::Approximately(bottle->transform().localPosition(), Engine::Vector3(0)));
    EXPECT_TRUE(Engine::Math::Approximately(bottle->transform().position(), child(c, "Model/Hand").transform().position()));
    Seconds(3.15);  // 3.7 s
    EXPECT_EQ(child(c, "Model/Head").transform().localScale(), headScale);
    Seconds(0.6);  // 4.3 s: two occurrences grow the head by 0.4 in one tween
    EXPECT_TRUE(Engine::Math::Approximately(child(c, "Model/Head").transform().localScale(), headScale + Engine::Vector3(0.4f)));
    EXPECT_EQ(game().state(), Game::States::Playing);
    EXPECT_EQ(c.state(), Client::State_e::Ordering);
    Seconds(0.5);  // 4.8 s
    EXPECT_EQ(c.state(), Client::State_e::Leaving);
    EXPECT_EQ(game().state(), Game::States::Win);
    EXPECT_EQ(KPBehaviour::DATAMANAGER->GetLevel(), 2);
    EXPECT_TRUE(game().menuComplete->gameObject().activeSelf());
    EXPECT_FALSE(queue().current());
    // Group 1 is the map's Leaving group, whose trigger at 0.9 removes a customer; in the Waiting
    // group nothing would take it away.
    EXPECT_EQ(c.splineFollower()->triggerGroup(), 1);
    EXPECT_TRUE(c.animator()->GetBool("Walk"));
    EXPECT_FALSE(player().isControllable());  // leaving does not give control back

    // It walks off and the removal point takes the oldest customer: itself.
    Engine::Ref<Client> leaving(&c);
    const size_t before = queue().clients().size();
    // From 0.5 to 0.9 is 4 units, 2 s at speed 2. A much longer wait could let the queue's timer
    // add a customer and hide the drop in the count.
    Seconds(3);
    // The customer is destroyed by now, so c must not be used any more; the Ref turns false
    // instead of dangling.
    EXPECT_FALSE(leaving);
    EXPECT_EQ(queue().clients().size(), before - 1);
}

TEST_F(ClientTest, AFailedPotionTurnsTheCustomerIntoAGooseAndLosesAt7_25) {
    Start();
    Client& c = served();
    Engine::GameObject& human = child(c, "Model");
    Engine::GameObject& goose = child(c, "Goose");
    Engine::Transform& mapNode = game().map()->transform();
    // Counted before the hand-over, so the same number is later the index of the first child
    // added, the confetti.
    const size_t mapChildren = mapNode.childCount();
    // A failed mix is handed over without a bottle, so this path has to work with an empty potion.
    c.GetPotion({}, Cauldron::MixStatus_e::Fail, {Fx("IntelPos")});
    Seconds(3.8);
    EXPECT_TRUE(goose.activeSelf());
    // The customer's animator is now the goose's; the later state names come from the goose
    // controller.
    EXPECT_EQ(c.animator().get(), goose.GetComponent<Engine::Animator>());
    Seconds(0.75);  // 4.55 s: confetti under the map, one unit above the customer
    ASSERT_EQ(mapNode.childCount(), mapChildren + 1);
    Engine::Transform* confetti = mapNode.GetChild(mapChildren);
    // Finding the prefix at position 0 means the name starts with it, whatever follows.
    EXPECT_EQ(confetti->gameObject().name().rfind("ConfettiExplosion", 0), 0u);
    EXPECT_TRUE(Engine::Math::Approximately(confetti->position(), c.transform().position() + Engine::Vector3(0, 1, 0), 0.05f));
    Seconds(0.3);  // 4.85 s: the human spun and shrank away
    EXPECT_FALSE(human.activeSelf());
    EXPECT_TRUE(Engine::Math::Approximately(human.transform().localScale(), Engine::Vector3(0)));
    Seconds(0.8);  // 5.65 s: grown to 2, jumping
    EXPECT_TRUE(Engine::Math::Approximately(goose.transform().localScale(), Engine::Vector3(2)));
    EXPECT_EQ(c.animator()->currentStateName(), "Idle");
    Seconds(0.5);  // 6.15 s: angry and bobbing
    EXPECT_EQ(c.animator()->currentStateName(), "Angry");
    EXPECT_EQ(game().state(), Game::States::Playing);
    const float y1 = goose.transform().localPosition().y;
    Seconds(0.1);
    // A goose standing still would have the same height 0.1 s later.
    EXPECT_NE(goose.transform().localPosition().y, y1);
    Seconds(1.1);  // 7.35 s
    EXPECT_EQ(game().state(), Game::States::Lose);
    EXPECT_EQ(c.state(), Client::State_e::Leaving);
    EXPECT_TRUE(game().menuComplete->gameObject().activeSelf());
    // The level reads 2 after a loss just as it does after a win.
    EXPECT_EQ(KPBehaviour::DATAMANAGER->GetLevel(), 2);
    // The head was not scaled: only a successful potion applies the effects.
    EXPECT_TRUE(Engine::Math::Approximately(child(c, "Model/Head").transform().localScale(), Engine::Vector3(1)));
}

TEST_F(ClientTest, IntelligenceEffectsScaleTheBodyPart) {
    Start();
    struct Case {
        const char* name;
        std::vector<std::string> effects;
        // The expected change from scale 1, at 0.2 per effect: three positives give 0.6. When the
        // status changes, the sum does not carry over, so a positive followed by a negative gives
        // -0.2 and not 0.
        float change;
    } cases[] = {
        {"nothing", {}, 0.0f},
        {"another kind", {"ForcePos", "SlimNeg"}, 0.0f},
        {"three positive", {"IntelPos", "IntelPos", "IntelPos"}, 0.6f},
        {"status none shrinks", {"IntelNone"}, -0.2f},
        {"the last of two wins", {"IntelPos", "IntelNeg"}, -0.2f},
    };
    for (const Case& test : cases) {
        Engine::Transform& head = child(served(), "Model/Head").transform();
        // Each case starts from scale 1 again; the second of waiting below lets the tween end
        // before the next case resets the head.
        head.localScale(Engine::Vector3(1));
        Client::EffectList list;
        for (const auto& name : test.effects) list.push_back(Fx(name));
        served().TransformCharacter(list);
        Seconds(1);
        EXPECT_TRUE(Engine::Math::Approximately(head.localScale(), Engine::Vector3(1 + test.change))) << test.name;
    }
}

}  // namespace
}  // namespace Kappora::Testing
