/*
 * Keeps an ingredient's stock in the preferences store and shows on the shelf whether some is
 * left. A stock change writes the store and marks the look stale; the next late update then dims
 * or restores the model's materials. Looking at the ingredient scales it through the base class
 * and opens the picker panel for it.
 */
#include "Brewing/Item.h"

#include <algorithm>

#include "Brewing/Effect.h"
#include "Brewing/MenuItemPicker.h"
#include "Engine/Core/Log.h"
#include "Engine/Data/Prefs.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/Sprite.h"
#include "Framework/Game.h"

namespace Kappora {

ENGINE_REGISTER(Item)
void Item::Reflect(Engine::TypeBuilder<Item>& t) {
    t.Enum<Rarity>({{"Common", Rarity::Common}, {"Rare", Rarity::Rare}, {"Elite", Rarity::Elite}, {"Legendary", Rarity::Legendary}});
    t.Field("data", &Item::data).Field("isStarter", &Item::isStarter).Field("color", &Item::color).Field("model", &Item::model);
}

void Item::Data::Reflect(Engine::StructBuilder<Data>& b) {
    b.Field("name", &Data::name).Field("sIcon", &Data::sIcon).Field("rarity", &Data::rarity).Field("effects", &Data::effects);
}

void Item::OnStart() {
    Interactable::OnStart();
    // Changes just the fallback for a stock not yet stored; a stored amount, even 0, takes
    // precedence.
    if (isStarter) BASE_AMOUNT = STARTER_AMOUNT;
}

int Item::GetAmount() const { return Engine::Prefs::GetInt(Key(), BASE_AMOUNT); }

void Item::SetAmount(int amount) {
    Engine::Prefs::SetInt(Key(), std::max(0, amount));
    // The look is settled later in OnLateUpdate, so several changes in one frame cost one pass
    // over the renderers.
    _lookStale = true;
}

void Item::OnLateUpdate() {
    Interactable::OnLateUpdate();
    if (!_lookStale) return;
    _lookStale = false;
    Dim(GetAmount() <= 0);
}

namespace {

// A greyed, darker copy of a material, made once per material and shared by every ingredient.
std::shared_ptr<Engine::Material> DimmedCopy(const std::shared_ptr<Engine::Material>& original) {
    // Keyed by a weak pointer, so the cache does not keep an original alive; a copy whose original
    // is gone is dropped at the next call.
    static std::vector<std::pair<std::weak_ptr<Engine::Material>, std::shared_ptr<Engine::Material>>> made;
    std::erase_if(made, [](const auto& entry) { return entry.first.expired(); });
    for (const auto& [from, copy] : made)
        if (from.lock() == original) return copy;
    const Engine::Color c = original->color();
    // The channel weights add up to 1, so a grey colour keeps its brightness here.
    const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    // Mixes 35% of the channel with 65% of the grey, then darkens to 45%. Pure red has grey 0.3,
    // so its red becomes about 0.245 and its green and blue about 0.088.
    const auto dull = [grey](float v) { return (v * 0.35f + grey * 0.65f) * 0.45f; };
    auto copy = Engine::Material::Create({dull(c.r), dull(c.g), dull(c.b), c.a}, original->transparent());
    copy->texture(original->texture());
    copy->smoothness(original->smoothness() * 0.5f);
    copy->flatShading(original->flatShading());
    copy->doubleSided(original->doubleSided());
    copy->unlit(original->unlit());
    made.emplace_back(original, copy);
    return copy;
}

}  // namespace

void Item::Dim(bool dimmed) {
    _dimmed = dimmed;
    if (!dimmed) {
        // The saved lists are moved back into their renderers, so the record has to be cleared
        // afterwards.
        for (auto& [renderer, materials] : _undimmed)
            if (renderer) renderer->materials(std::move(materials));
        _undimmed.clear();
        return;
    }
    // The renderers drawn now (after the first frame, the merged ones in place of their pieces),
    // but those already dimmed.
    for (Engine::MeshRenderer* renderer : GetComponentsInChildren<Engine::MeshRenderer>()) {
        if (!renderer->enabled()) continue;
        // Dimming one twice would record the grey copies as its originals, and they could not be
        // undone.
        if (std::any_of(_undimmed.begin(), _undimmed.end(), [renderer](const auto& entry) { return entry.first.get() == renderer; })) continue;
        // Every sub-mesh's slot, the model's own materials included where no slot is set.
        size_t slots = std::max<size_t>(renderer->materials().size(), 1);
        // A mesh with three sub-meshes and one material set gets three grey slots, so no part
        // stays in full colour.
        if (const Engine::MeshFilter* filter = renderer->filter(); filter && filter->mesh())
            slots = std::max(slots, filter->mesh()->subMeshes.size());
        std::vector<std::shared_ptr<Engine::Material>> grey;
        for (size_t i = 0; i < slots; ++i) grey.push_back(DimmedCopy(renderer->MaterialFor(i)));
        // Saves the list as it was set, not the widened one, so slots that were unset are unset
        // again on restoring.
        _undimmed.emplace_back(Engine::Ref<Engine::MeshRenderer>(renderer), renderer->materials());
        renderer->materials(std::move(grey));
    }
}

void Item::Add(int amount) {
    const int before = GetAmount();
    Engine::Log::Info("item: " + data.name + ": " + std::to_string(before));
    // SetAmount does the clamping: removing 5 from a stock of 2 gives -3, which is stored as 0.
    SetAmount(before + amount);
}

void Item::Remove(int amount) { Add(-amount); }

void Item::Select() {
    Interactable::Select();
    if (!GAME || !GAME->menuItemPicker) return;
    GAME->menuItemPicker->Setup(Engine::Ref<Item>(this));
    GAME->menuItemPicker->Display();
}

void Item::Unselect() {
    Interactable::Unselect();
    if (GAME && GAME->menuItemPicker) GAME->menuItemPicker->Hide();
}

}  // namespace Kappora
