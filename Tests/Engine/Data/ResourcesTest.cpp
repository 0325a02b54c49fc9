/*
 * Tests how assets are found, read, cached and dropped, on a small resources folder that the
 * fixture writes to a temporary directory for each test. A load takes a path without extension,
 * and the file's full extension decides which kind of asset it gives. Data assets pull in the
 * assets and templates their fields name, which land in the same cache. Failures come back as an
 * empty pointer, with the reason in lastError and the log, so tests that check errors clear or
 * capture these first.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Log.h"
#include "Engine/Data/Resources.h"
#include "Engine/Data/TextAsset.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/SceneFile.h"
#include "Engine/Scene/Template.h"
#include "TempDirectory.h"

namespace Engine::Testing {

// A data asset for these tests: numbers, text, another asset and a template's object.
class RecipeAsset : public Asset {
    ENGINE_OBJECT(RecipeAsset, Asset)

    int power = 0;
    std::string label;
    std::shared_ptr<TextAsset> note;
    // Does not own the object: it points into the tree of a loaded template and turns empty if
    // that tree goes away. The cache keeps templates when it unloads, so the object lives on.
    Ref<GameObject> model;
    // Shared ownership, so an asset keeps its parts from being unloaded for as long as it lives
    // itself.
    std::vector<std::shared_ptr<RecipeAsset>> parts;
};

// Lets asset files name this class in their "type" entry.
ENGINE_REGISTER(RecipeAsset)

void RecipeAsset::Reflect(TypeBuilder<RecipeAsset>& t) {
    // The strings are the keys allowed under "fields" in an asset file; another key there is an
    // error.
    t.Field("power", &RecipeAsset::power)
        .Field("label", &RecipeAsset::label)
        .Field("note", &RecipeAsset::note)
        .Field("model", &RecipeAsset::model)
        .Field("parts", &RecipeAsset::parts);
}

}  // namespace Engine::Testing

using namespace Engine;
using Engine::Testing::RecipeAsset;
using Engine::Testing::TempDirectory;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    // Herb reaches the other kinds of asset: Hello as its note, Map0 as its model and Root as a
    // part. Cellar and Deeper/Zed sit in or below Texts to show what LoadAll leaves out, and
    // secret.txt lies outside the root.
    ResourcesTest() {
        _dir.Write("Resources/Maps/Map0.template.json", R"({"name": "Map0", "children": [{"name": "Counter"}]})");
        _dir.Write("Resources/Texts/Hello.txt", "hello");
        _dir.Write("Resources/Texts/Apple.json", R"({"a": 1})");
        _dir.Write("Resources/Texts/Cellar.template.json", R"({"name": "Cellar"})");
        _dir.Write("Resources/Texts/Deeper/Zed.txt", "below");
        _dir.Write("Resources/Items/Herb.asset.json", R"({"type": "RecipeAsset", "fields": {
            "power": 3, "label": "Herb", "note": "Texts/Hello", "model": {"template": "Maps/Map0"}, "parts": ["Items/Root"]}})");
        _dir.Write("Resources/Items/Root.asset.json", R"({"type": "RecipeAsset", "fields": {"power": 1}})");
        _dir.Write("secret.txt", "outside the resources");
    }
    Resources& resources() { return _resources; }
    const TempDirectory& dir() const { return _dir; }

private:
    TempDirectory _dir;
    // Has to stay below _dir, whose path it uses, and is so destroyed before it. It is also built
    // before the constructor body writes the files, so they have to be found when asked for, not
    // at construction.
    Resources _resources{_dir.path() / "Resources"};
};

TEST_F(ResourcesTest, LoadsByPathOnceAndNamesTheAsset) {
    auto hello = resources().Load<TextAsset>("Texts/Hello");
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->text(), "hello");
    EXPECT_EQ(hello->path(), "Texts/Hello");
    EXPECT_EQ(hello->name(), "Hello");
    EXPECT_EQ(resources().Load<TextAsset>("Texts/Hello"), hello);
    // Asking for the base type gives the same cached object, not a second copy.
    EXPECT_EQ(resources().Load<Asset>("Texts/Hello"), hello);

    // The whole first-dot extension decides: a template file is no text asset.
    EXPECT_FALSE(resources().Load<TextAsset>("Texts/Cellar"));
    EXPECT_FALSE(resources().Load<Template>("Texts/Hello"));
    EXPECT_FALSE(resources().Load<TextAsset>("Texts/Missing"));
    auto map = resources().Load<Template>("Maps/Map0");
    ASSERT_TRUE(map);
    // The template's objects can be looked at without placing it in a scene.
    EXPECT_EQ(map->root()->children().at(0)->name(), "Counter");
    EXPECT_EQ(map->name(), "Map0");
    // A missing file or one of another type gives an empty pointer but is not an error, so none of
    // the three failed loads above left a message.
    EXPECT_TRUE(resources().lastError().empty()) << resources().lastError();
}

TEST_F(ResourcesTest, RefusesPathsThatLeaveTheRoot) {
    // secret.txt does exist there, so an empty result below comes from the refusal and not from a
    // missing file.
    const std::string outside = (dir().path() / "secret").string();
    // Texts//Hello and ./Texts/Hello would lead to a real file inside the root, but are refused
    // all the same, as is the empty path.
    for (const std::string& path : {outside, std::string("../secret"), std::string("Texts/../../secret"), std::string("Texts//Hello"),
                                   std::string("./Texts/Hello"), std::string("")}) {
        LogCapture log;
        EXPECT_FALSE(resources().Load<TextAsset>(path)) << path;
        EXPECT_EQ(log.Count(LogLevel::Error), 1u) << path;
        EXPECT_NE(resources().lastError().find("refused"), std::string::npos) << resources().lastError();
    }
    // Folder paths are held to the same rule.
    EXPECT_TRUE(resources().LoadAll<TextAsset>("..").empty());
}

TEST_F(ResourcesTest, LoadAllGivesTheFolderAssetsOfTheTypeSortedByName) {
    std::vector<std::string> names;
    for (const auto& text : resources().LoadAll<TextAsset>("Texts")) names.push_back(text->name());
    // Cellar is in the folder but is a template, and Zed is one folder further down, so neither
    // appears.
    EXPECT_EQ(names, (std::vector<std::string>{"Apple", "Hello"}));
    // A slash at the end of the folder path is accepted here.
    EXPECT_EQ(resources().LoadAll<Template>("Texts/").size(), 1u);
    EXPECT_TRUE(resources().LoadAll<TextAsset>("Nowhere").empty());
}

TEST_F(ResourcesTest, DataAssetsReadTheirFieldsWithAssetsAndTemplates) {
    auto herb = resources().Load<RecipeAsset>("Items/Herb");
    ASSERT_TRUE(herb) << resources().lastError();
    EXPECT_EQ(herb->power, 3);
    EXPECT_EQ(herb->label, "Herb");
    EXPECT_EQ(herb->name(), "Herb");
    EXPECT_EQ(herb->note, resources().Load<TextAsset>("Texts/Hello"));
    ASSERT_TRUE(herb->model);
    // The field points at the cached template's own root, not at a copy placed in a scene.
    EXPECT_EQ(herb->model.get(), resources().Load<Template>("Maps/Map0")->root());
    ASSERT_EQ(herb->parts.size(), 1u);
    EXPECT_EQ(herb->parts[0], resources().Load<RecipeAsset>("Items/Root"));
    // Asked as another type, the same file gives nothing.
    EXPECT_FALSE(resources().Load<TextAsset>("Items/Herb"));
}

TEST_F(ResourcesTest, LoadingErrorsNameTheFileAndTheField) {
    // Each expected text names the file and, where there is one, the field. Self and Loop refer to
    // themselves: while Loop is still being read, asking for it again finds no asset, so the load
    // ends with an error instead of recursing without end.
    const struct {
        const char* file;
        const char* content;
        const char* expected;
    } cases[] = {
        {"Bad/Power.asset.json", R"({"type": "RecipeAsset", "fields": {"power": "strong"}})", "Power.asset.json: field power: expected a number"},
        {"Bad/Unknown.asset.json", R"({"type": "RecipeAsset", "fields": {"colour": 1}})", "Unknown.asset.json: field colour: unknown field"},
        {"Bad/Kind.asset.json", R"({"type": "NoSuchType"})", "Kind.asset.json: unknown type \"NoSuchType\""},
        {"Bad/Object.asset.json", R"({"type": "GameObject"})", "Object.asset.json: GameObject is not an asset type"},
        {"Bad/Ref.asset.json", R"({"type": "RecipeAsset", "fields": {"model": {"ref": "x"}}})", "Ref.asset.json: field model: a data asset cannot refer to scene objects"},
        {"Bad/Note.asset.json", R"({"type": "RecipeAsset", "fields": {"note": "Texts/Nope"}})", "Note.asset.json: field note: no TextAsset asset at \"Texts/Nope\""},
        {"Bad/Syntax.asset.json", R"({"type": )", "Syntax.asset.json: not valid JSON"},
        {"Bad/Map.template.json", R"({"name": "Map", "layer": 99})", "Map.template.json: object Map: field layer"},
        {"Bad/Self.template.json", R"({"name": "Self", "children": [{"template": "Bad/Self"}]})", "Self.template.json"},
        {"Bad/Loop.asset.json", R"({"type": "RecipeAsset", "fields": {"parts": ["Bad/Loop"]}})", "Loop.asset.json: field parts: [0]: no RecipeAsset asset"},
    };
    for (const auto& c : cases) {
        dir().Write(std::string("Resources/") + c.file, c.content);
        std::string path = c.file;
        // Cuts at the first dot, as the extension may have several: "Bad/Power.asset.json" is
        // asked for as "Bad/Power".
        path = path.substr(0, path.find('.'));
        LogCapture log;
        // Keeps the message of the case before from satisfying this one.
        resources().ClearLastError();
        // Asked for as the base type, so that the failure comes from the content and not from a
        // type that doesn't match.
        EXPECT_FALSE(resources().Load<Asset>(path)) << path;
        EXPECT_NE(resources().lastError().find(c.expected), std::string::npos) << resources().lastError();
        // At least one, because a file that fails through another it refers to can log more than
        // one line.
        EXPECT_GE(log.Count(LogLevel::Error), 1u);
    }
}

// `levels` objects each holding the next, the last one being inner.
std::string Chain(int levels, const std::string& inner) {
    // Chain(2, X) gives {"name": "L", "children": [{"name": "L", "children": [X]}]}, so X lies two
    // levels below the outermost object.
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({"name": "L", "children": [)";
    text += inner;
    for (int i = 0; i < levels; ++i) text += "]}";
    return text;
}

// The depth limit counts the children of the templates a file places, whether or not they were
// loaded before, and templates placed inside one another.
TEST_F(ResourcesTest, TemplatesPlacedInsideOneAnotherCountTowardsTheDepthLimit) {
    // Leaf is 60 levels below the root of Sixty. Placed under 40 more objects it is at level 100,
    // which is still allowed; under 41 it is at 101 and refused.
    dir().Write("Resources/Deep/Sixty.template.json", Chain(60, R"({"name": "Leaf"})"));
    dir().Write("Resources/Deep/Forty.template.json", Chain(40, R"({"template": "Deep/Sixty"})"));
    dir().Write("Resources/Deep/FortyOne.template.json", Chain(41, R"({"template": "Deep/Sixty"})"));
    // Each link adds one level: from Link60 down to Link150 there are 90, from Link0 there are
    // 150.
    for (int i = 0; i < 150; ++i)
        dir().Write("Resources/Deep/Link" + std::to_string(i) + ".template.json",
                    R"({"name": "Link", "children": [{"template": "Deep/Link)" + std::to_string(i + 1) + "\"}]}");
    dir().Write("Resources/Deep/Link150.template.json", R"({"name": "End"})");
    // Each one is nothing but the next: no deeper, but loaded inside one another.
    for (int i = 0; i < 150; ++i)
        dir().Write("Resources/Deep/Same" + std::to_string(i) + ".template.json", R"({"template": "Deep/Same)" + std::to_string(i + 1) + "\"}");
    // The Same chain ends here. It adds no levels of objects, so the depth limit alone would let
    // it through; the limit on templates placed inside one another has to stop it.
    dir().Write("Resources/Deep/Same150.template.json", R"({"name": "End"})");
    const struct {
        const char* path;
        const char* expected;  // nullptr: loads
    } cases[] = {
        {"Deep/Forty", nullptr},
        {"Deep/FortyOne", "FortyOne.template.json: object L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/L/: "
                          "field template: objects nested deeper than 100 levels with those of \"Deep/Sixty\""},
        {"Deep/Link60", nullptr},
        {"Deep/Link0", "field template: objects nested deeper than 100 levels with those of \"Deep/Link"},
        {"Deep/Same0", "templates placed inside one another more than 100 deep"},
    };
    // The order matters: Link60 leaves its whole chain loaded, so Link0 then has to count levels
    // of templates that are already in the cache.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        resources().ClearLastError();
        const auto loaded = resources().Load<Template>(c.path);
        EXPECT_EQ(loaded != nullptr, c.expected == nullptr) << resources().lastError();
        // The innermost template's error is logged; the outer ones say which template failed.
        if (c.expected) {
            EXPECT_TRUE(log.Contains(c.expected)) << resources().lastError();
        }
    }
}

TEST_F(ResourcesTest, UnloadDropsOnlyAssetsNobodyHoldsAndKeepsTemplates) {
    auto held = resources().Load<TextAsset>("Texts/Hello");
    // The result is dropped at once, which leaves the cache as Apple's only holder.
    resources().Load<TextAsset>("Texts/Apple");
    auto herb = resources().Load<RecipeAsset>("Items/Herb");  // holds Root, Hello and the Map0 template
    ASSERT_TRUE(herb);
    resources().UnloadUnusedAssets();
    // Five assets were cached and Apple went. Root is held only through Herb's parts, which is
    // enough to keep it.
    EXPECT_EQ(resources().cachedCount(), 4u);  // Hello, Herb, Root, Map0
    EXPECT_EQ(resources().Load<TextAsset>("Texts/Hello"), held);

    herb.reset();
    // Root becomes free only when Herb is destroyed, so a single call has to look again after
    // dropping something.
    resources().UnloadUnusedAssets();
    EXPECT_EQ(resources().cachedCount(), 2u) << "Herb, then Root once Herb went; Hello is held, Map0 is a template";
    EXPECT_EQ(resources().Load<TextAsset>("Texts/Hello"), held);
    EXPECT_TRUE(resources().Load<Template>("Maps/Map0"));
    // Still 2 after the two loads, so both came from the cache.
    EXPECT_EQ(resources().cachedCount(), 2u);
}

TEST_F(ResourcesTest, RegisteredLoadersServeTheirExtension) {
    // Static, so the loader can use it without a capture and may still be called after this test
    // has ended.
    static int calls = 0;
    // The initialiser of a static runs once, so running the test again in the same process doesn't
    // register the loader twice.
    static const bool registered = [] {
        Resources::RegisterLoader(".recipe.txt", RecipeAsset::StaticType(), [](const std::filesystem::path& file, const std::string&) {
            ++calls;
            auto recipe = std::make_shared<RecipeAsset>();
            recipe->label = Testing::ReadFile(file);
            return recipe;
        });
        return true;
    }();
    ASSERT_TRUE(registered);
    // Only the difference is checked, as calls keeps its value if the test is repeated.
    const int before = calls;
    dir().Write("Resources/Items/Moss.recipe.txt", "moss");
    auto moss = resources().Load<RecipeAsset>("Items/Moss");
    ASSERT_TRUE(moss);
    EXPECT_EQ(moss->label, "moss");
    // The loader sets nothing but the label, so the path is filled in by Resources afterwards.
    EXPECT_EQ(moss->path(), "Items/Moss");
    // The file ends in .txt, but .recipe.txt as a whole decides, so it is no text asset.
    EXPECT_FALSE(resources().Load<TextAsset>("Items/Moss"));
    // Herb, Root and Moss: assets of one type are gathered whatever their extension.
    EXPECT_EQ(resources().LoadAll<RecipeAsset>("Items").size(), 3u);
    EXPECT_EQ(calls - before, 1) << "loaded once, then cached";
}

TEST_F(ResourcesTest, SceneFilesTakeTheirTemplatesFromTheResources) {
    Runtime runtime;
    // ParseScene is given no resources; it resolves "Maps/Map0" through Resources::Current(),
    // which is the fixture's instance, as the last line checks.
    runtime.AdoptAll(SceneFile::ParseScene("shop.scene.json", R"({"objects": [{"template": "Maps/Map0", "name": "Level"}]})"));
    ASSERT_EQ(runtime.activeScene().rootCount(), 1u);
    EXPECT_EQ(&Resources::Current(), &resources());
}

}  // namespace
