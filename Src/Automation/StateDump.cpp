/*
 * Takes a snapshot of the running game as one JSON object, reading the game's shared objects and
 * changing none of them. Capture fills it section by section, with small helpers for effects,
 * shown menus and the cross-promotion box. The game, player or services may not exist yet, so
 * pointers are tested on the way; sections such as cauldron, customer and settings then keep their
 * key with a null value. The name functions turn enum numbers into text and answer "Unknown"
 * outside their tables.
 */
#include "Automation/StateDump.h"

#include "Brewing/Cauldron.h"
#include "Brewing/Effect.h"
#include "Brewing/Item.h"
#include "Brewing/ItemsHandler.h"
#include "Brewing/MenuItemPicker.h"
#include "Brewing/MenuShop.h"
#include "Customers/Client.h"
#include "Customers/ClientHandler.h"
#include "Engine/Core/Screen.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Time/Clock.h"
#include "Engine/Sdk/TestAdNetwork.h"
#include "Engine/UI/RawImage.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/Video/VideoPlayer.h"
#include "Framework/CoinModule.h"
#include "Framework/DataManager.h"
#include "Framework/Game.h"
#include "Framework/Map.h"
#include "GameUtils/Ads.h"
#include "GameUtils/I18nManager.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/KPManager.h"
#include "GameUtils/NoInternetManager.h"
#include "GameUtils/RateManager.h"
#include "GameUtils/SettingManager.h"
#include "Menus/MenuComplete.h"
#include "Menus/MenuGame.h"
#include "Menus/MenuHome.h"
#include "Menus/MenuLose.h"
#include "Menus/MenuTutorial.h"
#include "Menus/MenuWin.h"
#include "Player/Player.h"

namespace Kappora {
namespace {

// A null effect becomes a JSON null instead of being dropped, so the wish keeps its length and
// order.
Engine::OrderedJson EffectJson(const std::shared_ptr<Effect>& effect) {
    if (!effect) return nullptr;
    return {{"type", StateDump::EffectTypeName(static_cast<int>(effect->effectType))},
            {"status", StateDump::EffectStatusName(static_cast<int>(effect->status))}};
}

// Lists the game object's name, not the menu's type. A missing or hidden menu adds nothing.
template <typename M>
void AddIfShown(Engine::OrderedJson& list, const Engine::Ref<M>& menu) {
    if (menu && menu->gameObject().activeInHierarchy()) list.push_back(menu->gameObject().name());
}

// The cross-promotion box: whether it is on screen, its advertisement, its video, and where its
// picture is in window pixels (origin top-left, as in a screenshot).
Engine::OrderedJson CrossPromoJson() {
    const auto& box = GameUtils::BaseManager::CROSSPROMO;
    if (!box) return nullptr;
    // Both branches are wrapped in OrderedJson because a string and nullptr have no common type
    // for the conditional.
    Engine::OrderedJson out = {{"shown", box->isShown()},
                               {"name", box->ad() ? Engine::OrderedJson(box->ad()->name) : Engine::OrderedJson(nullptr)}};
    if (const auto& player = box->videoPlayer) {
        out["video"] = {{"prepared", player->isPrepared()}, {"playing", player->isPlaying()}, {"frame", player->frame()},
                        {"error", player->error()}};
    } else {
        out["video"] = nullptr;
    }
    // The position comes from the view's RectTransform; without a view or that component the entry
    // is null.
    const auto* rect = box->view ? box->view->gameObject().GetComponent<Engine::RectTransform>() : nullptr;
    if (rect) {
        const Engine::Rect r = rect->screenRect();
        // The rectangle's y is its bottom edge measured upwards, so the top edge is turned round:
        // on a screen 1012 high, y 100 and height 200 give 712.
        out["view"] = {{"x", r.x}, {"y", static_cast<float>(Engine::Screen::height()) - r.y - r.height}, {"width", r.width}, {"height", r.height}};
    } else {
        out["view"] = nullptr;
    }
    return out;
}

}  // namespace

// The number is the index into the table, so the names must stay in the enum's order. The bound is
// written separately and has to change together with the table.
const char* StateDump::StateName(int state) {
    static const char* names[] = {"None", "Home", "Playing", "Lose", "Win"};
    return state >= 0 && state < 5 ? names[state] : "Unknown";
}

// Indexed by number like StateName: 4 gives "Fat", 6 gives "Unknown".
const char* StateDump::EffectTypeName(int type) {
    static const char* names[] = {"Agility", "Force", "Intelligence", "Vitality", "Fat", "Slim"};
    return type >= 0 && type < 6 ? names[type] : "Unknown";
}

const char* StateDump::EffectStatusName(int status) {
    static const char* names[] = {"None", "Negative", "Positive"};
    return status >= 0 && status < 3 ? names[status] : "Unknown";
}

Engine::OrderedJson StateDump::Capture() {
    Engine::OrderedJson out = Engine::OrderedJson::object();
    out["time"] = Engine::Time::time();  // game time: it stands still while the game is paused
    const auto& game = KPBehaviour::GAME;
    out["state"] = game ? StateName(static_cast<int>(game->state())) : nullptr;
    out["level"] = KPBehaviour::DATAMANAGER ? Engine::OrderedJson(KPBehaviour::DATAMANAGER->GetLevel()) : nullptr;
    out["coins"] = CoinModule::Total();

    Engine::OrderedJson stocks = Engine::OrderedJson::object();
    // Keyed by name, so of two items sharing one, the later amount would remain. Items with an
    // amount of 0 are listed too.
    for (const auto& item : ItemsHandler::GetItems())
        if (item) stocks[item->data.name] = item->GetAmount();
    out["stocks"] = stocks;

    const auto& player = KPBehaviour::PLAYER;
    if (player && player->caulron) {
        const Cauldron& cauldron = *player->caulron;
        Engine::OrderedJson names = Engine::OrderedJson::array();
        // Unlike the wish, null entries are left out here, so the list can be shorter than the
        // cauldron's own.
        for (const auto& item : cauldron.ingredients())
            if (item) names.push_back(item->data.name);
        out["cauldron"] = {{"ingredients", names},
                           {"water", cauldron.percentWater()},
                           {"mixing", cauldron.start()},
                           {"points", cauldron.points()}};
    } else {
        out["cauldron"] = nullptr;
    }

    // Null when the game, its map or the handler is missing; customer and queue below both rely on
    // this one pointer.
    const ClientHandler* queue = game && game->map() ? game->map()->clientHandler().get() : nullptr;
    Engine::OrderedJson customer = nullptr;
    if (queue && queue->current()) {
        const Client& client = *queue->current();
        static const char* states[] = {"Waiting", "Ordering", "Leaving"};
        // Kept as a number to be checked against the table's three names before it is used as an
        // index.
        const int state = static_cast<int>(client.state());
        Engine::OrderedJson wish = Engine::OrderedJson::array();
        for (const auto& effect : client.desiredEffects) wish.push_back(EffectJson(effect));
        customer = {{"name", client.gameObject().name()}, {"state", state >= 0 && state < 3 ? states[state] : "Unknown"}, {"wish", wish}};
    }
    out["customer"] = customer;
    // 0 stands both for an empty queue and for no queue at all.
    out["queue"] = queue ? static_cast<int>(queue->clients().size()) : 0;

    // Without a game this stays an empty array, not null. The order is that of the calls below,
    // whichever menu opened first.
    Engine::OrderedJson menus = Engine::OrderedJson::array();
    if (game) {
        AddIfShown(menus, game->menuHome);
        AddIfShown(menus, game->menuGame);
        AddIfShown(menus, game->menuLose);
        AddIfShown(menus, game->menuWin);
        AddIfShown(menus, game->menuItemPicker);
        AddIfShown(menus, game->menuShop);
        AddIfShown(menus, game->menuComplete);
        AddIfShown(menus, game->tutorial);
    }
    out["menus"] = menus;
    out["selected"] = player && player->lastInteraction() ? Engine::OrderedJson(player->lastInteraction()->gameObject().name()) : nullptr;

    // The advertisement on screen: the full-screen format ("interstitial", "rewarded" or null),
    // whether the banner shows and whether the mediation debugger is open.
    Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
    // Null without a runtime or without the network service; the section is then written with a
    // null format and both flags false.
    const auto* network = runtime ? runtime->FindService<Engine::TestAdNetwork>() : nullptr;
    const std::string fullscreen = network ? network->fullscreenFormat() : "";
    // An empty format means no full-screen advertisement and is written as null, so readers need
    // not test for an empty string.
    out["advertisement"] = {{"fullscreen", fullscreen.empty() ? Engine::OrderedJson(nullptr) : Engine::OrderedJson(fullscreen)},
                            {"banner", network && network->bannerShown()},
                            {"debugger", network && network->debuggerShown()}};

    // The settings panel and the player's choices in it, and whether the rate popup is on screen.
    const GameUtils::KPManager* services = GameUtils::KPManager::instance.get();
    // These three pointers are each null when the services are missing, and are tested separately
    // because one manager can be absent while the others exist.
    const GameUtils::KPDataManager* data = services ? services->dataManager().get() : nullptr;
    const GameUtils::SettingManager* settings = services ? services->settingManager().get() : nullptr;
    const GameUtils::I18nManager* i18n = services ? services->i18nManager().get() : nullptr;
    // Only the data manager decides whether the section exists. Without the settings panel "open"
    // is false, and without the language manager "language" is null.
    out["settings"] = data ? Engine::OrderedJson{{"open", settings && settings->gameObject().activeInHierarchy()},
                                                 {"sound", data->GetSoundEffect()},
                                                 {"music", data->GetSoundMusic()},
                                                 {"vibration", data->GetVibration()},
                                                 {"language", i18n ? Engine::OrderedJson(i18n->GetLanguage()) : nullptr}}
                           : Engine::OrderedJson(nullptr);
    // Whether the device has a network, as the services' no-connection notice sees it.
    out["online"] = GameUtils::NoInternetManager::reachability() != Engine::NetworkReachability::NotReachable;
    // False also when the services or the rate manager do not exist.
    out["ratePopup"] = services && services->rateManager() && services->rateManager()->IsShow();
    out["crosspromo"] = CrossPromoJson();
    return out;
}

}  // namespace Kappora
