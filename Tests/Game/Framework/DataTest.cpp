/*
 * Checks player progress kept by DataManager and settings kept by KPDataManager, both on top of
 * the same preferences. Tests write through a method and read the raw key, or the reverse, which
 * pins the key names: renaming one would orphan values already saved. The last test does without
 * the fixture and manages its own store and runtime.
 */
#include "Engine/Data/Prefs.h"
#include "FrameworkFixture.h"
#include "GameUtils/KPDataManager.h"

namespace Kappora {
namespace {

class DataTest : public Testing::GameFixture {
protected:
    void SetUp() override { Load(); }
    // Both accessors follow pointers that exist only once the scene is loaded, hence the Load in
    // SetUp.
    DataManager& data() { return *KPBehaviour::DATAMANAGER; }
    GameUtils::KPDataManager& services() { return *GameUtils::KPManager::instance->dataManager(); }
};

TEST_F(DataTest, AFreshInstallGivesTheDefaults) {
    EXPECT_EQ(data().GetLevel(), 1);
    EXPECT_EQ(data().GetPseudo(), "Player");
    EXPECT_EQ(data().GetNumCharacter(), -1);
}

// At level 1 PrevLevel stays at 1. The level lives under LEVEL1, and the plain LEVEL key must not
// appear.
TEST_F(DataTest, TheLevelMovesUnderItsVersionedKeyAndNeverBelowOne) {
    EXPECT_EQ(data().PrevLevel(), 1);
    EXPECT_EQ(data().NextLevel(), 2);
    EXPECT_EQ(Engine::Prefs::GetInt("LEVEL1", 0), 2);
    EXPECT_FALSE(Engine::Prefs::HasKey("LEVEL"));
}

// The key is the character number followed by a 1, so character 3 uses NUMCHARACTER31. Character 0
// has its entry without any unlock call here.
TEST_F(DataTest, CharacterZeroIsAlwaysUnlocked) {
    EXPECT_TRUE(data().IsUnlockNumCharacter(0));
    EXPECT_FALSE(data().IsUnlockNumCharacter(3));
    EXPECT_EQ(Engine::Prefs::GetInt("NUMCHARACTER01", 0), 1);
    data().UnlockNumCharacter(3);
    EXPECT_TRUE(data().IsUnlockNumCharacter(3));
    EXPECT_EQ(Engine::Prefs::GetInt("NUMCHARACTER31", 0), 1);
}

// The default of true answers only for a missing key; a stored 2 reads as false.
TEST_F(DataTest, BoolsAreTrueOnlyForOne) {
    EXPECT_TRUE(data().GetBool("FLAG", true));
    data().SetInt("FLAG", 2);
    EXPECT_FALSE(data().GetBool("FLAG", true));
}

// A call without the argument leaves the data alone. The forced one also removes the services'
// ADSSHOW1 key, not just the progress keys.
TEST_F(DataTest, DeleteAllOnlyWhenForced) {
    Engine::Prefs::SetInt("COINS", 5);
    services().BuyAdsShow();
    data().DeleteAll();
    EXPECT_TRUE(Engine::Prefs::HasKey("COINS"));
    data().DeleteAll(true);
    EXPECT_FALSE(Engine::Prefs::HasKey("COINS"));
    EXPECT_FALSE(Engine::Prefs::HasKey("ADSSHOW1"));
}

TEST_F(DataTest, TheServicesStoreHasItsDefaultsAndOneWaySwitches) {
    EXPECT_TRUE(services().GetVibration());
    EXPECT_TRUE(services().GetSoundEffect());
    EXPECT_TRUE(services().GetSoundMusic());
    EXPECT_TRUE(services().GetAdsShow());
    EXPECT_TRUE(services().GetGdprAds());
    EXPECT_TRUE(services().GetGdprAnalytics());
    EXPECT_EQ(services().GetLanguage(), "EN");
    EXPECT_FALSE(services().HasLanguage());
    EXPECT_EQ(services().GetInterstitialsNb(), 0);
    EXPECT_TRUE(Engine::Prefs::HasKey("TIMESTAMP1"));

    services().BuyAdsShow();
    EXPECT_FALSE(services().GetAdsShow());
    EXPECT_EQ(Engine::Prefs::GetInt("ADSSHOW1", -1), 0);

    // A stored 2 counts as off, so the toggle writes 1.
    Engine::Prefs::SetInt("VIBRATION1", 2);
    EXPECT_FALSE(services().GetVibration());
    services().ToggleVibration();
    EXPECT_EQ(Engine::Prefs::GetInt("VIBRATION1", -1), 1);
    services().IncrementRewardedsNb();
    EXPECT_EQ(Engine::Prefs::GetInt("REWARDEDS_NB1", -1), 1);
}

// A timestamp already stored must survive the creation of the component.
TEST(ServicesStoreRestart, KeepsTheFirstTimestamp) {
    auto store = Engine::Store::InMemory();
    Engine::Store::Current(store.get());
    Engine::Prefs::SetInt("TIMESTAMP1", 1234);
    {
        // The inner scope destroys the runtime while the store is still current, so the check
        // below covers shutdown as well.
        Engine::Runtime runtime;
        Engine::GameObject::Create("S")->AddComponent<GameUtils::KPDataManager>();
    }
    EXPECT_EQ(Engine::Prefs::GetInt("TIMESTAMP1", 0), 1234);
    Engine::Store::Current(nullptr);
}

}  // namespace
}  // namespace Kappora
