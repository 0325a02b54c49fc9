/*
 * Checks how ResourcesManager turns the stored level into a map and what its loading helpers
 * return when there is nothing to load. Level n takes map n - 1 while the maps last, and later
 * levels draw at random from those not ignored. A choice stays pinned until mapLast is cleared, so
 * a test asking for several levels must clear it between calls. The final test covers
 * JsonArrayWrapper alone.
 */
#include <limits>
#include <set>

#include "Engine/Core/Log.h"
#include "Engine/Data/Prefs.h"
#include "FrameworkFixture.h"
#include "Framework/JsonArrayWrapper.h"
#include "Framework/Map.h"

namespace Kappora {
namespace {

class MapsTest : public Testing::GameFixture {
protected:
    void SetUp() override { Load(); }
    // Clears the pin first; otherwise GetMap would return the map of the previous call. No map
    // gives an empty name.
    std::string MapFor(int level) {
        Engine::Prefs::SetInt("LEVEL1", level);
        loader().mapLast(nullptr);
        Engine::Ref<Map> map = loader().GetMap();
        return map ? map->gameObject().name() : "";
    }
    ResourcesManager& loader() { return *KPBehaviour::RESOURCESMANAGER; }
};

// With five maps, level 5 is the last in order and level 6 the first random one. With even draws,
// 60 tries miss one of the three maps less than once in a billion runs.
TEST_F(MapsTest, LevelsTakeTheMapsInOrderThenARandomOneFromTheFirstNotIgnored) {
    EXPECT_EQ(MapFor(1), "Map0");
    EXPECT_EQ(MapFor(5), "Map4");
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) seen.insert(MapFor(6));
    EXPECT_EQ(seen, (std::set<std::string>{"Map2", "Map3", "Map4"}));
}

// The lowest int is included because subtracting 1 from it would overflow. Three bad levels give a
// single warning, naming the first, 0.
TEST_F(MapsTest, AStoredLevelBelowTheFirstPlaysTheFirstMapWithAWarning) {
    Engine::LogCapture log;
    for (int level : {0, -3, std::numeric_limits<int>::min()}) EXPECT_EQ(MapFor(level), "Map0") << level;
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("the stored level 0 is below 1"));
}

TEST_F(MapsTest, TheStartUpCheckNamesAMapThatCannotBePlayed) {
    // These maps carry a Map and nothing else: no customer queue.
    EXPECT_EQ(loader().CheckMaps(), "the map Maps/Map0 has no customer queue (ClientHandler)");
    loader().numberMaps = 0;
    EXPECT_EQ(loader().CheckMaps(), "numberMaps must be at least 1 (is 0)");
}

// Level 9 draws from Map2 to Map4, so a choice made afresh for level 1 would give Map0 and fail
// the comparison.
TEST_F(MapsTest, TheChoiceIsPinnedUntilCleared) {
    Engine::Prefs::SetInt("LEVEL1", 9);
    Engine::Ref<Map> first = loader().GetMap();
    Engine::Prefs::SetInt("LEVEL1", 1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(loader().GetMap().get(), first.get());
}

// The run starts at Map0 and ends at the missing Map5. A prefix with no files gives an empty list,
// and the dictionary is keyed by the bare file name, such as Map3.
TEST_F(MapsTest, ANumberedRunStopsAtTheFirstMissingOneAndLogsTheCount) {
    Engine::LogCapture log;
    EXPECT_EQ(loader().LoadIterator<Engine::Template>("Maps/Map", 0).size(), 5u);
    EXPECT_TRUE(log.Contains("[Maps/Map] : 5 Template load !"));
    EXPECT_TRUE(loader().LoadIterator<Engine::Template>("Maps/Nothing").empty());
    EXPECT_TRUE(log.Contains("[Maps/Nothing] : 0 Template load !"));
    EXPECT_EQ(loader().LoadDictionary<Engine::Template>("Maps").count("Map3"), 1u);
}

// Reflect ties the JSON key to the member; with no file read, the member keeps its initial 0.
struct Sample {
    int a = 0;
    static void Reflect(Engine::StructBuilder<Sample>& b) { b.Field("a", &Sample::a); }
};

TEST_F(MapsTest, AMissingJsonFileGivesAnEmptyValueAndALogLine) {
    Engine::LogCapture log;
    Sample s = loader().LoadJson<Sample>("NoSuchFile");
    EXPECT_EQ(s.a, 0);
    EXPECT_TRUE(log.Contains("[ JSON: NoSuchFile not found !"));
}

TEST_F(MapsTest, ALoaderWithoutMapsSaysSoAndGivesNothing) {
    Engine::LogCapture log;
    runtime.AdoptAll(Engine::SceneFile::ParseScene("empty.scene.json",
        R"({"objects": [{"name": "Empty", "components": [{"type": "ResourcesManager", "fields": {"numberMaps": 0}}]}]})"));
    // The new loader is taken from the last root object, because loader() goes through the
    // registry, already filled by SetUp.
    auto* empty = runtime.activeScene().rootObjects().back()->GetComponent<ResourcesManager>();
    EXPECT_FALSE(empty->GetMap());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
}

// The text is a plain array with no object around it, and text that cannot be parsed gives an
// empty vector.
TEST(JsonArrayWrapperTest, ArraysRoundTripAsBareJson) {
    EXPECT_EQ(JsonArrayWrapper::ToJson(std::vector<int>{1, 2}), "[1,2]");
    EXPECT_EQ(JsonArrayWrapper::FromJson<int>("[1,2]"), (std::vector<int>{1, 2}));
    EXPECT_TRUE(JsonArrayWrapper::FromJson<int>("not json").empty());
}

}  // namespace
}  // namespace Kappora
