/*
 * Checks what KPBehaviour offers to components: the registry of main scene objects, delayed calls,
 * the hook for destruction outside quitting, the keyboard and the screen scale, along with the
 * ISingleton rule. Two small components serve as probes, Watcher for the hook and the calls, Solo
 * for the singleton. Tests that depend on which objects exist load short scenes of their own.
 */
#include "Engine/Core/Screen.h"
#include "FrameworkFixture.h"
#include "Player/Cam.h"
#include "Player/Player.h"

namespace Kappora {
namespace {

using Testing::GameFixture;

// A bare behaviour of the game, to watch the registry and the delayed calls.
class Watcher : public KPBehaviour {
    // The counter is static, so it outlives each test and must be reset before use. The using line
    // lets tests call InvokeCallback directly.
    ENGINE_OBJECT(Watcher, KPBehaviour)
    inline static int notQuitting = 0;
    using KPBehaviour::InvokeCallback;

protected:
    void OnDestroyNotQuitting() override { ++notQuitting; }
};
ENGINE_REGISTER(Watcher)
void Watcher::Reflect(Engine::TypeBuilder<Watcher>&) {}

// A singleton of its own, so that the coin store is left alone.
class Solo : public ISingleton<Solo> {
    ENGINE_OBJECT(Solo, ISingleton<Solo>)
    int created = 0;

protected:
    // The base call comes first and settles which instance is kept; the count then rises even for
    // a rejected newcomer.
    void OnCreate() override {
        ISingleton::OnCreate();
        ++created;
    }
};
ENGINE_REGISTER(Solo)
void Solo::Reflect(Engine::TypeBuilder<Solo>&) {}

TEST_F(GameFixture, TheRegistryIsFilledFromTheSceneAndRefreshesTheServicesRoot) {
    Load();
    ASSERT_TRUE(KPBehaviour::IsInit());
    EXPECT_EQ(KPBehaviour::KPMANAGER.get(), GameUtils::KPManager::instance.get());
    EXPECT_EQ(KPBehaviour::PLAYER->gameObject().name(), "Player");
    EXPECT_EQ(KPBehaviour::CAM->gameObject().name(), "Camera");
}

// Hidden comes first in the scene, so it is chosen over the active Player on Second.
TEST_F(GameFixture, TheFirstObjectFoundWinsAndInactiveOnesAreFound) {
    Load(R"({"objects": [
      {"name": "Hidden", "active": false, "components": [{"type": "Player"}]},
      {"name": "Second", "components": [{"type": "Player"}, {"type": "Cam"}, {"type": "Game"},
                                        {"type": "DataManager"}, {"type": "ResourcesManager"}]}]})");
    ASSERT_TRUE(KPBehaviour::IsInit());
    EXPECT_EQ(KPBehaviour::PLAYER->gameObject().name(), "Hidden");
}

// A frame alone does not refill the slot: after P1 is destroyed it stays empty and IsInit is
// false. Creating another behaviour triggers the search that finds P2.
TEST_F(GameFixture, ADestroyedSlotCountsAsEmptyAndIsReplacedAtTheNextCreation) {
    Load(R"({"objects": [
      {"name": "All", "components": [{"type": "Cam"}, {"type": "Game"}, {"type": "DataManager"}, {"type": "ResourcesManager"}]},
      {"name": "P1", "components": [{"type": "Player"}]},
      {"name": "P2", "components": [{"type": "Player"}]}]})");
    Engine::Runtime::Current().activeScene();
    ASSERT_EQ(KPBehaviour::PLAYER->gameObject().name(), "P1");
    Engine::Destroy(&KPBehaviour::PLAYER->gameObject());
    Frames(1);
    EXPECT_FALSE(KPBehaviour::PLAYER);
    EXPECT_FALSE(KPBehaviour::IsInit());
    Engine::GameObject::Create("Late")->AddComponent<Watcher>();
    ASSERT_TRUE(KPBehaviour::PLAYER);
    EXPECT_EQ(KPBehaviour::PLAYER->gameObject().name(), "P2");
}

TEST_F(GameFixture, DelayedCallsRunLaterInScaledOrRealTimeAndDieWithTheirOwner) {
    auto* watcher = Engine::GameObject::Create("W")->AddComponent<Watcher>();
    int zero = 0, scaled = 0, real = 0, dropped = 0;
    watcher->InvokeCallback(0, [&] { ++zero; });
    EXPECT_EQ(zero, 0) << "never inside the call";
    Frames(1);
    EXPECT_EQ(zero, 1);

    // 40 frames are about 0.67 s, enough for the 0.5 s real-time call, while the scaled one makes
    // no progress at scale 0. It runs once the scale is back at 1 and another 40 frames have
    // passed.
    Engine::Time::timeScale(0);
    watcher->InvokeCallback(0.5f, [&] { ++scaled; });
    watcher->InvokeCallback(0.5f, [&] { ++real; }, true);
    Frames(40);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(scaled, 0) << "frozen game time";
    Engine::Time::timeScale(1);
    Frames(40);
    EXPECT_EQ(scaled, 1);

    // The call is due after about 6 frames. Switching the object off drops it for good, and 20
    // frames after switching on again it still has not run.
    watcher->InvokeCallback(0.1f, [&] { ++dropped; });
    watcher->gameObject().SetActive(false);
    watcher->gameObject().SetActive(true);
    Frames(20);
    EXPECT_EQ(dropped, 0);
}

TEST_F(GameFixture, ASecondSingletonRemovesItselfAndTheFirstClearsInstanceWhenDestroyed) {
    auto* first = Engine::GameObject::Create("A")->AddComponent<Solo>();
    auto* second = Engine::GameObject::Create("B")->AddComponent<Solo>();
    EXPECT_EQ(Solo::Instance().get(), first);
    EXPECT_EQ(second->created, 1) << "the newcomer's own creation code still runs";
    // Both the reference and the object are taken before the frame, because the frame destroys the
    // component and leaves the raw pointer dangling.
    Engine::Ref<Solo> secondRef(second);
    Engine::GameObject& secondObject = second->gameObject();
    Frames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(secondObject.GetComponent<Solo>(), nullptr) << "the newcomer's object stays";
    EXPECT_EQ(Solo::Instance().get(), first);
    // Removing the duplicate left Instance in place; destroying the holder itself empties it.
    Engine::Destroy(first);
    Frames(1);
    EXPECT_FALSE(Solo::Instance());
}

// Gone is destroyed during play and raises the count to 1. Kept is still alive at Quit, and its
// destruction must not raise it further.
TEST_F(GameFixture, DestructionAtQuitSkipsTheNotQuittingHook) {
    Engine::GameObject::Create("Kept")->AddComponent<Watcher>();
    auto* gone = Engine::GameObject::Create("Gone")->AddComponent<Watcher>();
    Watcher::notQuitting = 0;
    Engine::Destroy(&gone->gameObject());
    Frames(1);
    EXPECT_EQ(Watcher::notQuitting, 1);
    runtime.Quit();
    EXPECT_EQ(Watcher::notQuitting, 1);
}

TEST_F(GameFixture, TheKeyboardAnswersOnlyWhenConfirmed) {
    auto* watcher = Engine::GameObject::Create("W")->AddComponent<Watcher>();
    std::string received = "none";
    // With no opener set, the request ends without calling back.
    watcher->OpenKeyboard([&](const std::string& text) { received = text; }, "abc");  // no keyboard here
    Frames(2);
    EXPECT_EQ(received, "none");

    auto keyboard = std::make_shared<KPBehaviour::Keyboard>();
    // The opener hands out a keyboard the test keeps sharing, so later changes to its text and
    // status are seen by the waiting component over the next frames.
    KPBehaviour::keyboardOpener = [&](const KPBehaviour::KeyboardRequest& request) {
        keyboard->text = request.text;
        return keyboard;
    };
    watcher->OpenKeyboard([&](const std::string& text) { received = text; }, "abc");
    Frames(3);
    EXPECT_EQ(received, "none") << "still shown";
    keyboard->text = "Merlin";
    keyboard->status = KPBehaviour::Keyboard::Status::Done;
    Frames(2);
    EXPECT_EQ(received, "Merlin");

    // The same keyboard is shown again and then cancelled; the callback must not run, so the
    // earlier text remains.
    keyboard->status = KPBehaviour::Keyboard::Status::Visible;
    watcher->OpenKeyboard([&](const std::string& text) { received = "cancelled " + text; }, "x");
    keyboard->status = KPBehaviour::Keyboard::Status::Canceled;
    Frames(2);
    EXPECT_EQ(received, "Merlin");
    // The opener is static and captures a local by reference, so it has to be cleared before the
    // test returns.
    KPBehaviour::keyboardOpener = nullptr;
}

// The ratios imply a reference of 1248 by 2688: 1248 / 1248 is 1 and 1344 / 2688 is 0.5.
TEST(ScreenScale, IsTheScreenAgainstThePortraitReference) {
    Engine::Screen::Size(1248, 1344);
    EXPECT_FLOAT_EQ(KPBehaviour::ScreenScaleW(), 1.0f);
    EXPECT_FLOAT_EQ(KPBehaviour::ScreenScaleH(), 0.5f);
}

}  // namespace
}  // namespace Kappora
