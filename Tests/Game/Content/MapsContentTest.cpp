// The packaged level maps: every map, scenery piece and material loads; each map's queue path
// walks from outside through the shop's door to the counter and back out; the main scene's map
// count matches the packaged maps; and a rendered look through the shop at each map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Customers/ClientHandler.h"
#include "Engine/Core/Type.h"
#include "Engine/Data/Resources.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ImageFile.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/Window.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/SceneFile.h"
#include "Engine/Scene/Template.h"
#include "Engine/Spline/SplinePath.h"
#include "Framework/Map.h"

namespace Kappora {
namespace {

namespace fs = std::filesystem;

// The shop the maps are seen from: the back wall with its door and window, the side walls, the
// counter customers stand at and the player's eye.
constexpr float kBackWallZ = 14.0f;
constexpr float kDoorX = 6.0f;
constexpr float kDoorHalfWidth = 2.0f;
constexpr float kWindowX = -6.0f;
constexpr float kSideWallX = 12.0f;
constexpr float kDoorHeight = 6.5f;
constexpr float kWindowBottom = 3.0f, kWindowTop = 7.0f;
constexpr float kCounterFrontZ = 5.0f;  // the counter top's front edge; customers stand in front of it
const Engine::Vector3 kEye{0, 7.4f, -7};

// The queue's stop places behind the counter customer, and the place extra customers wait at.
const double kWaitingOffsets[] = {0.135, 0.235, 0.335};
constexpr double kEntryStop = 0.01;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The consecutively numbered maps Maps/Map0, Map1, ... as packaged, up to the first gap.
int PackagedMapCount(const fs::path& root) {
    int count = 0;
    while (fs::exists(root / "Maps" / ("Map" + std::to_string(count) + ".template.json"))) ++count;
    return count;
}

// Names of packaged files of one kind in a folder, without the extension.
std::vector<std::string> Names(const fs::path& folder, const std::string& extension) {
    std::vector<std::string> names;
    if (!fs::is_directory(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        if (file.size() > extension.size() && file.ends_with(extension)) names.push_back(file.substr(0, file.size() - extension.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What the full map load needs from others: the queue's authored fields and trigger method, and
// the customer templates. Empty when everything is there, else what is missing.
std::string MissingForQueue(Engine::Resources& resources) {
    const Engine::TypeInfo* handler = Engine::TypeRegistry::Find("ClientHandler");
    if (!handler || !handler->FindField("pfsClient")) return "the customer queue has no authored field pfsClient yet";
    if (!handler->FindMethod("DestroyFollower")) return "the customer queue does not offer DestroyFollower to triggers yet";
    for (int i = 0; i < 3; ++i) {
        const std::string path = "Customers/Customer" + std::to_string(i);
        if (!fs::exists(resources.root() / (path + ".template.json"))) return "the customer template " + path + " is not packaged yet";
    }
    return "";
}

// A map read from its file without the customer references (templates and trigger calls), so
// that its scenery and path can be checked while the customers are still being made.
std::unique_ptr<Engine::GameObject> ParseWithoutCustomers(const fs::path& file) {
    Engine::Json map = Engine::Json::parse(ReadFile(file));
    std::function<void(Engine::Json&)> strip = [&](Engine::Json& object) {
        if (object.contains("components"))
            for (auto& component : object["components"]) {
                if (!component.contains("fields")) continue;
                auto& fields = component["fields"];
                fields.erase("pfsClient");
                if (fields.contains("triggerGroups"))
                    for (auto& group : fields["triggerGroups"])
                        for (auto& trigger : group["triggers"]) trigger.erase("onCross");
            }
        if (object.contains("children"))
            for (auto& child : object["children"]) strip(child);
    };
    strip(map);
    return Engine::SceneFile::ParseTemplate(file.string(), map.dump());
}

class MapsContent : public ::testing::Test {
protected:
    MapsContent() : resources(Engine::Resources::DefaultRoot()) {}
    fs::path maps() const { return resources.root() / "Maps"; }
    Engine::Resources resources;
};

TEST_F(MapsContent, EveryMaterialAndSceneryPieceLoads) {
    const auto materials = Names(maps() / "Materials", ".asset.json");
    const auto pieces = Names(maps() / "Scenery", ".template.json");
    ASSERT_FALSE(materials.empty());
    ASSERT_FALSE(pieces.empty());
    for (const auto& name : materials)
        EXPECT_TRUE(resources.Load<Engine::Material>("Maps/Materials/" + name)) << resources.lastError();
    for (const auto& name : pieces) {
        auto piece = resources.Load<Engine::Template>("Maps/Scenery/" + name);
        ASSERT_TRUE(piece) << resources.lastError();
        EXPECT_FALSE(piece->root()->GetComponentsInChildren<Engine::MeshRenderer>(true).empty()) << name << " shows nothing";
    }
}

TEST_F(MapsContent, EveryMapLoadsWithItsMapAndCustomerQueue) {
    const int count = PackagedMapCount(resources.root());
    ASSERT_GE(count, 5);
    if (const std::string missing = MissingForQueue(resources); !missing.empty())
        GTEST_SKIP() << "maps not loaded in full: " << missing;
    for (int i = 0; i < count; ++i) {
        const std::string path = "Maps/Map" + std::to_string(i);
        auto map = resources.Load<Engine::Template>(path);
        ASSERT_TRUE(map) << resources.lastError();
        ASSERT_TRUE(map->root()->GetComponent<Map>()) << path << " has no Map on its root";
        auto queues = map->root()->GetComponentsInChildren<ClientHandler>(true);
        ASSERT_EQ(queues.size(), 1u) << path;
        const Engine::OrderedJson dumped = Engine::SceneFile::Dump(queues[0]->gameObject());
        size_t templates = 0;
        for (const auto& component : dumped["components"])
            if (component.value("type", "") == "ClientHandler")
                for (const auto& customer : component["fields"]["pfsClient"]) templates += customer.is_null() ? 0 : 1;
        EXPECT_GE(templates, 3u) << path << ": the queue should pick from three customer templates";
        EXPECT_TRUE(queues[0]->GetComponent<Engine::SplinePath>()) << path << ": the queue has no path on its object";
    }
}

// The positions along a path where it crosses the back wall's plane.
std::vector<Engine::Vector3> WallCrossings(const Engine::SplinePath& path) {
    std::vector<Engine::Vector3> crossings;
    Engine::Vector3 previous = path.EvaluatePosition(0);
    for (int i = 1; i <= 2000; ++i) {
        const Engine::Vector3 here = path.EvaluatePosition(i / 2000.0);
        if ((previous.z - kBackWallZ) * (here.z - kBackWallZ) <= 0 && previous.z != here.z) crossings.push_back(here);
        previous = here;
    }
    return crossings;
}

bool CallsDestroyFollower(const Engine::SplineTrigger& trigger) {
    for (const auto& call : trigger.onCross.authoredCalls())
        if (call.method == "DestroyFollower") return true;
    return false;
}

TEST_F(MapsContent, EachQueuePathComesThroughTheDoorToTheCounterAndLeavesOutOfSight) {
    const int count = PackagedMapCount(resources.root());
    ASSERT_GE(count, 5);
    const bool full = MissingForQueue(resources).empty();
    std::vector<std::vector<Engine::Vector3>> routes;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("Map" + std::to_string(i));
        std::unique_ptr<Engine::GameObject> owned;
        const Engine::GameObject* root = nullptr;
        std::shared_ptr<Engine::Template> loaded;
        if (full) {
            loaded = resources.Load<Engine::Template>("Maps/Map" + std::to_string(i));
            ASSERT_TRUE(loaded) << resources.lastError();
            root = loaded->root();
        } else {
            ASSERT_NO_THROW(owned = ParseWithoutCustomers(maps() / ("Map" + std::to_string(i) + ".template.json")));
            root = owned.get();
        }
        auto* path = root->GetComponentInChildren<Engine::SplinePath>(true);
        ASSERT_TRUE(path);
        ASSERT_GE(path->triggerGroups().size(), 2u);
        ASSERT_FALSE(path->triggerGroups()[0].triggers.empty());

        // The counter: the first trigger of the first group, in front of the cauldron, facing the player.
        const double counter = path->triggerGroups()[0].triggers[0].position;
        const Engine::Vector3 at = path->EvaluatePosition(counter);
        EXPECT_NEAR(at.x, 0, 0.5);
        EXPECT_GE(at.z, 5);
        EXPECT_LE(at.z, 6);
        EXPECT_LT(path->EvaluateDirection(counter).z, -0.9f) << "the customer at the counter should face the player";

        // Room behind the counter for the four customers placed at the start and their stop places.
        EXPECT_GE(counter - kWaitingOffsets[2], kEntryStop + 0.05) << "the queue behind the counter runs off the path's start";
        // Customers come from outside and leave to outside, crossing the back wall only through the door.
        EXPECT_GT(path->EvaluatePosition(0).z, kBackWallZ + 2);
        EXPECT_GT(path->EvaluatePosition(1).z, kBackWallZ + 1);
        const auto crossings = WallCrossings(*path);
        EXPECT_EQ(crossings.size(), 2u);
        for (const auto& c : crossings) EXPECT_LT(std::abs(c.x - kDoorX), kDoorHalfWidth - 0.4f) << "crosses the wall at x " << c.x;
        for (int k = 0; k <= 400; ++k) {
            const Engine::Vector3 p = path->EvaluatePosition(k / 400.0);
            if (p.z < kBackWallZ) {
                EXPECT_LT(std::abs(p.x), kSideWallX - 1) << "walks through a side wall at " << k / 400.0;
            }
            EXPECT_GE(p.z, kCounterFrontZ + 0.4f) << "walks into the counter at " << k / 400.0;
        }

        // A customer walking off passes the waiting ones at a distance.
        const auto& leaving = path->triggerGroups()[1].triggers;
        ASSERT_FALSE(leaving.empty());
        for (double offset : {kWaitingOffsets[0], kWaitingOffsets[1], kWaitingOffsets[2], counter - kEntryStop}) {
            const Engine::Vector3 waiting = path->EvaluatePosition(counter - offset);
            for (double s = counter + 0.04; s <= 1.0; s += 0.002)
                ASSERT_GT(glm::length(path->EvaluatePosition(s) - waiting), 2.0f) << "the way out passes through a waiting customer at " << s;
        }

        // Customers vanish out of sight: both groups remove them behind the back wall, away from door and window.
        for (int g = 0; g < 2; ++g) {
            bool removes = false;
            for (const auto& trigger : path->triggerGroups()[g].triggers) {
                if (trigger.name != "Remove") continue;
                removes = !full || CallsDestroyFollower(trigger);
                EXPECT_GT(trigger.position, counter);
                const Engine::Vector3 gone = path->EvaluatePosition(trigger.position);
                // The sight line from the eye to that point meets the back wall or a side wall outside the openings.
                const float t = (kBackWallZ - kEye.z) / (gone.z - kEye.z);
                const float wallX = kEye.x + (gone.x - kEye.x) * t;
                EXPECT_GT(std::abs(wallX - kDoorX), kDoorHalfWidth + 1) << "removed in view of the door";
                EXPECT_GT(std::abs(wallX - kWindowX), kDoorHalfWidth + 1) << "removed in view of the window";
            }
            EXPECT_TRUE(removes) << "trigger group " << g << " removes no customer";
        }
        // No scenery piece stands on the way: customers never walk through a tree or a stall.
        const Engine::Transform* outside = root->transform().Find("Outside");
        ASSERT_TRUE(outside) << "the scenery belongs under Outside";
        for (size_t c = 0; c < outside->childCount(); ++c) {
            const Engine::Transform* piece = outside->GetChild(c);
            const std::string& name = piece->gameObject().name();
            if (name == "Ground" || name == "Sky" || name == "Road") continue;
            Engine::Vector3 base = piece->position();
            base.y = 0;
            for (int k = 0; k <= 400; ++k)
                ASSERT_GT(glm::length(path->EvaluatePosition(k / 400.0) - base), 1.8f) << name << " stands on the path at " << k / 400.0;
        }
        std::vector<Engine::Vector3> route;
        for (int k = 0; k <= 20; ++k) route.push_back(path->EvaluatePosition(k / 20.0));
        routes.push_back(route);
    }
    // Every map has its own way in.
    for (size_t a = 0; a < routes.size(); ++a)
        for (size_t b = a + 1; b < routes.size(); ++b) EXPECT_GT(glm::length(routes[a][1] - routes[b][1]), 2.0f) << a << " and " << b;
}

// The first component of a type in a scene file's objects (children searched too), with the
// object that carries it; nulls when there is none.
std::pair<Engine::Json, Engine::Json> FindComponent(const Engine::Json& objects, const std::string& type) {
    if (!objects.is_array()) return {};
    for (const auto& object : objects) {
        if (object.contains("components") && object["components"].is_array())
            for (const auto& component : object["components"])
                if (component.value("type", "") == type) return {object, component};
        if (object.contains("children"))
            if (auto found = FindComponent(object["children"], type); !found.second.is_null()) return found;
    }
    return {};
}

// The main scene's objects, or null when the file is missing or not JSON.
Engine::Json MainSceneObjects() {
    const fs::path scene = fs::path(POTIONSHOP_SOURCE_DIR) / "Src" / "Scenes" / "Main.scene.json";
    if (!fs::exists(scene)) return {};
    const Engine::Json main = Engine::Json::parse(ReadFile(scene), nullptr, false);
    return main.is_discarded() || !main.contains("objects") ? Engine::Json() : main["objects"];
}

// Nothing outside reaches into the shop: a piece standing partly inside the back or side walls
// shows through them, since the inside of a wall is not drawn.
TEST_F(MapsContent, NoSceneryReachesIntoTheShop) {
    Engine::Runtime runtime;
    const int count = PackagedMapCount(resources.root());
    ASSERT_GE(count, 1);
    const float wallOut = kBackWallZ + 0.3f, sideOut = kSideWallX + 0.3f;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("Map" + std::to_string(i));
        std::unique_ptr<Engine::GameObject> map = ParseWithoutCustomers(maps() / ("Map" + std::to_string(i) + ".template.json"));
        for (const Engine::MeshFilter* filter : map->GetComponentsInChildren<Engine::MeshFilter>(true)) {
            const Engine::GameObject& object = filter->gameObject();
            if (object.name() == "Ground") continue;  // the ground lies under the shop's floor
            const auto& mesh = filter->mesh();
            ASSERT_TRUE(mesh) << object.name();
            const Engine::Vector3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
            Engine::Vector3 wmin(1e9f), wmax(-1e9f);
            for (int c = 0; c < 8; ++c) {
                const Engine::Vector3 corner{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z};
                const Engine::Vector3 w = object.transform().TransformPoint(corner);
                wmin = glm::min(wmin, w);
                wmax = glm::max(wmax, w);
            }
            const bool inShop = wmin.z < wallOut && wmin.x < sideOut && wmax.x > -sideOut && wmax.y > 0.05f;
            std::string path = object.name();
            for (const Engine::Transform* t = object.transform().parent(); t && t->parent(); t = t->parent()) path = t->gameObject().name() + "/" + path;
            EXPECT_FALSE(inShop) << path << " reaches z " << wmin.z << " (the back wall's outer face is at " << wallOut << ") between x " << wmin.x
                                 << " and " << wmax.x;
        }
    }
}

TEST_F(MapsContent, TheMainSceneCountsExactlyThePackagedMaps) {
    const int packaged = PackagedMapCount(resources.root());
    ASSERT_GE(packaged, 1);
    const fs::path scene = fs::path(POTIONSHOP_SOURCE_DIR) / "Src" / "Scenes" / "Main.scene.json";
    ASSERT_TRUE(fs::exists(scene)) << scene;
    const Engine::Json main = Engine::Json::parse(ReadFile(scene), nullptr, false);
    ASSERT_FALSE(main.is_discarded()) << scene << " is not JSON";
    ASSERT_TRUE(main.contains("objects")) << scene << " has no objects";
    const Engine::Json manager = FindComponent(main["objects"], "ResourcesManager").second;
    if (manager.is_null()) GTEST_SKIP() << scene << " has no ResourcesManager yet";
    const Engine::Json fields = manager.value("fields", Engine::Json::object());
    const int numberMaps = fields.value("numberMaps", 0);
    EXPECT_EQ(numberMaps, packaged) << "numberMaps in " << scene << " is " << numberMaps << " but " << packaged
                                    << " maps are packaged as Maps/Map0.. (consecutively numbered): set numberMaps to " << packaged;
    const int ignored = fields.value("ignoreFirstMapRandom", 0);
    EXPECT_GE(ignored, 0);
    EXPECT_LT(ignored, packaged) << "ignoreFirstMapRandom leaves no map for the random choice";
}

// ------------------------------------------------------------------------------- the look

Engine::GameObject* Block(const char* name, Engine::Vector3 size, Engine::Vector3 position, const std::shared_ptr<Engine::Material>& m) {
    Engine::GameObject* o = Engine::GameObject::Create(name);
    o->transform().position(position);
    Engine::Primitive box;
    box.size = size;
    o->AddComponent<Engine::MeshFilter>()->primitive(box);
    o->AddComponent<Engine::MeshRenderer>()->material(m);
    return o;
}

// A plain stand-in for the shop: floor, back wall with the door and window openings, side walls,
// counter, cauldron; and capsules where customers stand.
std::vector<Engine::GameObject*> BuildShop() {
    auto wall = Engine::Material::Create({0.94f, 0.85f, 0.71f, 1});
    auto wood = Engine::Material::Create({0.55f, 0.34f, 0.20f, 1});
    const float z = kBackWallZ, h = 14;
    Block("Floor", {24, 0.4f, 26}, {0, -0.2f, 1}, wood);
    Block("Counter", {9, 3.4f, 1.6f}, {0, 1.7f, 4.0f}, wood);
    Block("CounterTop", {9.6f, 0.3f, 2.0f}, {0, 3.55f, 4.0f}, wood);
    return {Block("WallLeft", {4, h, 0.6f}, {-10, h / 2, z}, wall),
            Block("UnderWindow", {4, kWindowBottom, 0.6f}, {kWindowX, kWindowBottom / 2, z}, wall),
            Block("OverWindow", {4, h - kWindowTop, 0.6f}, {kWindowX, (h + kWindowTop) / 2, z}, wall),
            Block("WallMiddle", {8, h, 0.6f}, {0, h / 2, z}, wall),
            Block("OverDoor", {4, h - kDoorHeight, 0.6f}, {kDoorX, (h + kDoorHeight) / 2, z}, wall),
            Block("WallRight", {4, h, 0.6f}, {10, h / 2, z}, wall),
            Block("SideLeft", {0.6f, h, 26}, {-kSideWallX, h / 2, 1}, wall),
            Block("SideRight", {0.6f, h, 26}, {kSideWallX, h / 2, 1}, wall),
            Block("Ceiling", {24, 0.4f, 26}, {0, h + 0.2f, 1}, wood)};
}

// The main scene's sun and fog (when it has them), so that the maps are seen as in the game.
void SceneLight(Engine::Runtime& runtime, Engine::Camera& camera) {
    const Engine::Json objects = MainSceneObjects();
    Engine::Json scene = {{"objects", Engine::Json::array()}};
    for (const char* type : {"Light", "RenderSettings"}) {
        auto [object, component] = FindComponent(objects, type);
        if (component.is_null()) continue;
        component.erase("id");
        Engine::Json copy = {{"name", object.value("name", "Look")}, {"components", Engine::Json::array({component})}};
        if (object.contains("transform")) copy["transform"] = object["transform"];
        scene["objects"].push_back(copy);
    }
    if (scene["objects"].empty()) {
        Engine::GameObject* sun = Engine::GameObject::Create("Sun");
        sun->transform().eulerAngles({50, -30, 0});
        sun->AddComponent<Engine::Light>();
    } else {
        runtime.AdoptAll(Engine::SceneFile::ParseScene("look.scene.json", scene.dump()));
    }
    const Engine::Json lens = FindComponent(objects, "Camera").second.value("fields", Engine::Json::object());
    camera.fieldOfView(lens.value("fieldOfView", 60.0f));
    camera.farClipPlane(lens.value("farClipPlane", 100.0f));
}

void StandIns(const Engine::SplinePath& path) {
    auto cloth = Engine::Material::Create({0.35f, 0.45f, 0.85f, 1});
    const double counter = path.triggerGroups()[0].triggers[0].position;
    std::vector<double> places{counter};
    for (double offset : kWaitingOffsets) places.push_back(counter - offset);
    places.push_back(kEntryStop);
    for (double place : places) {
        Engine::GameObject* o = Engine::GameObject::Create("Customer");
        o->transform().position(path.EvaluatePosition(place) + Engine::Vector3{0, 2.6f, 0});
        Engine::Primitive body;
        body.primitive = Engine::Primitive::Shape::Capsule;
        body.radius = 0.9f;
        body.height = 5.2f;
        o->AddComponent<Engine::MeshFilter>()->primitive(body);
        o->AddComponent<Engine::MeshRenderer>()->material(cloth);
    }
}

TEST_F(MapsContent, EachMapShowsThroughTheDoorAndWindow) {
    const int count = PackagedMapCount(resources.root());
    ASSERT_GE(count, 5);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("Map" + std::to_string(i));
        Engine::Runtime runtime;
        Engine::WindowOptions options;
        options.width = 540;
        options.height = 1170;
        options.offscreen = true;
        options.vsync = false;
        std::string error;
        auto window = Engine::Window::Open(options, &error);
        if (!window) {
            const char* ci = std::getenv("CI");
            if (ci && std::string(ci) == "true") FAIL() << "no GL context in CI: " << error;
            GTEST_SKIP() << "no GL context here: " << error;
        }

        Engine::GameObject* eye = Engine::GameObject::Create("Eye");
        eye->transform().position(kEye);
        eye->transform().eulerAngles({8, 12, 0});
        auto* camera = eye->AddComponent<Engine::Camera>();
        camera->isMain(true);
        const Engine::Color clear{1, 0, 1, 1};
        camera->clearColor(clear);
        SceneLight(runtime, *camera);
        const std::vector<Engine::GameObject*> walls = BuildShop();

        // The map without its customers' lifecycle: the queue is switched off before it is adopted.
        std::unique_ptr<Engine::GameObject> map = ParseWithoutCustomers(maps() / ("Map" + std::to_string(i) + ".template.json"));
        auto* path = map->GetComponentInChildren<Engine::SplinePath>(true);
        ASSERT_TRUE(path);
        path->gameObject().SetActive(false);
        Engine::GameObject* live = runtime.Adopt(std::move(map), nullptr);
        StandIns(*live->GetComponentInChildren<Engine::SplinePath>(true));

        std::vector<uint8_t> pixels;
        // Through the door, through the window, and the whole outside with the walls taken away.
        for (const auto& [name, euler] : {std::pair{"door", Engine::Vector3{8, 14, 0}}, std::pair{"window", Engine::Vector3{8, -14, 0}},
                                          std::pair{"open", Engine::Vector3{4, 0, 0}}}) {
            eye->transform().eulerAngles(euler);
            if (name == std::string("open"))
                for (Engine::GameObject* wall : walls) wall->SetActive(false);
            // Ten seconds for the falling snow and the fireflies to fill the air, then a few frames.
            for (int f = 0; f < (name == std::string("door") ? 40 : 3); ++f) {
                runtime.Step(name == std::string("door") ? 0.25 : 1.0 / 60);
                window->Present();
            }
            const std::string file = (fs::current_path() / ("map" + std::to_string(i) + "_" + name + ".png")).string();
            ASSERT_TRUE(window->SaveScreenshot(file, &error)) << error;
            ASSERT_TRUE(window->ReadPixels(pixels, &error)) << error;
            // Through the opening the outside is drawn: no pixel of the empty background shows anywhere.
            const Engine::Vector3 opening = camera->WorldToScreenPoint(name == std::string("window") ? Engine::Vector3{kWindowX, 6, kBackWallZ}
                                                                                                    : Engine::Vector3{kDoorX, 6, kBackWallZ});
            const int x = std::clamp(static_cast<int>(opening.x), 0, 539), y = std::clamp(1169 - static_cast<int>(opening.y), 0, 1169);
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * 540 + x) * 4];
            EXPECT_FALSE(p[0] == 255 && p[1] == 0 && p[2] == 255) << "nothing behind the " << name << " in " << file;
            size_t background = 0;
            for (size_t k = 0; k < pixels.size(); k += 4)
                if (pixels[k] == 255 && pixels[k + 1] == 0 && pixels[k + 2] == 255) ++background;
            EXPECT_EQ(background, 0u) << "the background shows through in " << file;
        }
    }
}

}  // namespace
}  // namespace Kappora
