/*
 * Checks the services root and its settings object. The fixture loads a scene, after which the
 * root counts launches and games in Prefs and gathers the managers placed below it. One root lives
 * across levels, so a second one arriving with a level must leave the first and its references
 * untouched. The KPConfig tests need no scene and work on a plain object.
 */
#include "Engine/Core/Log.h"
#include "Engine/Data/Prefs.h"
#include "FrameworkFixture.h"
#include "GameUtils/AdsManager.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/SettingManager.h"

namespace Kappora {
namespace {

using GameUtils::KPManager;

class ServicesTest : public Testing::GameFixture {};

TEST_F(ServicesTest, GameStartsAndFinishesAreCountedOnce) {
    Engine::LogCapture log;
    Load();
    EXPECT_TRUE(log.Contains("KPManager : Initialize !"));
    KPManager& root = services();
    root.OnGameFinished(true);  // never started: nothing
    root.OnGameStarted(1);
    // A second start while a game is running is ignored, so the stored count stays at 1 instead of
    // reaching 2.
    root.OnGameStarted(1);
    EXPECT_EQ(Engine::Prefs::GetInt(KPManager::PLAYER_GAME_COUNT, 0), 1);
    EXPECT_TRUE(root.HasGameStarted());
    root.OnGameFinished(true);
    root.OnGameFinished(false);
    EXPECT_FALSE(root.HasGameStarted());
}

TEST_F(ServicesTest, LaunchesAreCountedPerFirstRoot) {
    Load();
    EXPECT_EQ(services().GetPlayerLaunchCount(), 1);
    EXPECT_TRUE(services().IsFirstTimeAppLaunched());
    // Kept from before the copy arrives, so the later checks can compare identity and not just
    // presence.
    Engine::Ref<GameUtils::KPDataManager> data = services().dataManager();
    KPManager* first = &services();

    // A level carrying another copy of the root: the copy goes, nothing is counted.
    runtime.AdoptAll(Engine::SceneFile::ParseScene("copy.scene.json", R"({"objects": [
      {"name": "Services", "components": [{"type": "KPManager"}],
       "children": [{"name": "ServicesData", "components": [{"type": "KPDataManager"}]}]}]})"));
    Frames(1);
    EXPECT_EQ(KPManager::instance.get(), first);
    EXPECT_EQ(services().GetPlayerLaunchCount(), 1);
    EXPECT_EQ(services().dataManager().get(), data.get());
    EXPECT_EQ(runtime.activeScene().rootObjects().size(), 3u) << "the copy is gone; the root lives on across levels";
}

TEST_F(ServicesTest, TheRootCollectsItsServicesTheHiddenSettingsPanelIncluded) {
    // The settings panel is inactive on purpose: the root has to search inactive children as well.
    Load(R"({"objects": [{"name": "Services", "components": [{"type": "KPManager"}], "children": [
      {"name": "Ads", "components": [{"type": "AdsManager"}]},
      {"name": "Settings", "active": false, "components": [{"type": "SettingManager"}]},
      {"name": "Data", "components": [{"type": "KPDataManager"}]}]}]})");
    EXPECT_EQ(services().adsManager()->gameObject().name(), "Ads");
    EXPECT_EQ(services().settingManager()->gameObject().name(), "Settings");
    EXPECT_EQ(services().dataManager()->gameObject().name(), "Data");
    // The scene has no InAppManager, so the reference stays empty; callers have to test it before
    // use.
    EXPECT_FALSE(services().inAppManager());
}

TEST(KPConfigTest, InAppsAndWarnings) {
    GameUtils::KPConfig config;
    EXPECT_FALSE(config.HasInApps());
    config.InAppConsumables = {"gems"};
    EXPECT_TRUE(config.HasInApps());
    Engine::LogCapture log;
    GameUtils::KPConfig::LogWarning("[Ads] not init");
    EXPECT_TRUE(log.Contains("[GameUtils][CONFIG][Ads] not init"));
    EXPECT_EQ(GameUtils::KPConfig::VERSION, "1.20.0");
}

TEST(KPConfigTest, AnImportCopiesTheBackendSettings) {
    GameUtils::KPConfig config;
    GameUtils::KPConfig::DataData answer;
    config.ApplyImport(answer);  // no name: nothing
    // MmpAdjust starts out true, so its value here shows that the nameless answer was dropped.
    EXPECT_TRUE(config.MmpAdjust);
    answer.data.name = "Potion Shop";
    answer.data.applovin.adunits.android.rewarded = "r1";
    answer.data.mmps.adjust = {false, "token"};
    config.ApplyImport(answer);
    EXPECT_EQ(config.Name, "Potion Shop");
    EXPECT_EQ(config.AndroidRewarded, "r1");
    EXPECT_FALSE(config.MmpAdjust);
    // With the adjust flag false, the token in the answer is not taken over.
    EXPECT_EQ(config.MmpAdjustAppToken, "");
}

}  // namespace
}  // namespace Kappora
