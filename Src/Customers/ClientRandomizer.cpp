/*
 * Gives a customer a random look when it starts: one hair mesh, perhaps a matching mustache, and
 * materials for skin, hair and clothes. CheckAuthored runs first and guards the index and pointer
 * use in the steps after it. SetHair must come before SetBody, because it draws the hair colour
 * index in _hairColorRd that SetBody uses again for the head.
 */
#include "Customers/ClientRandomizer.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Scene/Transform.h"

namespace Kappora {

ENGINE_REGISTER(ClientRandomizer)
void ClientRandomizer::Reflect(Engine::TypeBuilder<ClientRandomizer>& t) {
    t.Field("_body", &ClientRandomizer::_body)
        .Field("_head", &ClientRandomizer::_head)
        .Field("_hairs", &ClientRandomizer::_hairs)
        .Field("_accesories", &ClientRandomizer::_accesories)
        .Field("_mustaches", &ClientRandomizer::_mustaches)
        .Field("_skinColor", &ClientRandomizer::_skinColor)
        .Field("_hairColor", &ClientRandomizer::_hairColor)
        .Field("_clothesColor", &ClientRandomizer::_clothesColor);
}

void ClientRandomizer::OnStart() {
    KPBehaviour::OnStart();
    if (!CheckAuthored()) return;
    SetHair();
    SetBody();
}

// The looks need every reference, a material of each kind, one visible hair mesh and enough
// material slots; a template without them is reported and keeps its authored looks.
bool ClientRandomizer::CheckAuthored() const {
    const char* missing = nullptr;
    // The order of these tests matters: _hairs is known to be set before the last one looks for
    // meshes under it.
    if (!_body || !_head || !_hairs || !_mustaches) missing = "a renderer or node reference (_body, _head, _hairs, _mustaches)";
    else if (_skinColor.empty() || _hairColor.empty() || _clothesColor.empty()) missing = "a material in each colour list";
    else if (_hairs->GetComponentsInChildren<Engine::MeshRenderer>().empty()) missing = "an active hair mesh under _hairs";
    if (!missing) return true;
    Engine::Log::Error("[ClientRandomizer] " + gameObject().path() + ": needs " + missing + "; looks left as authored");
    return false;
}

// Gives the chosen mesh the material and switches the others off. With three meshes and chosen 1,
// meshes 0 and 2 are hidden; an index outside the list hides them all.
void ClientRandomizer::KeepOne(const std::vector<Engine::MeshRenderer*>& meshes, int chosen,
                               const std::shared_ptr<Engine::Material>& material) {
    for (size_t i = 0; i < meshes.size(); ++i) {
        if (static_cast<int>(i) == chosen) meshes[i]->material(material);
        else meshes[i]->gameObject().SetActive(false);
    }
}

void ClientRandomizer::SetHair() {
    const auto hairs = _hairs->GetComponentsInChildren<Engine::MeshRenderer>();
    // Kept in a member rather than a local, so that the hair, the mustache and the head's hair
    // slot share one colour.
    _hairColorRd = Engine::Random::Range(0, static_cast<int>(_hairColor.size()));
    const int style = Engine::Random::Range(0, static_cast<int>(hairs.size()));
    const auto& hairMaterial = _hairColor[_hairColorRd];
    KeepOne(hairs, style, hairMaterial);

    // Draws below the constant hide the whole mustache node, so raising MUSTACHE_CHANCE_BELOW
    // makes mustaches rarer.
    if (Engine::Random::Range(0, 100) < MUSTACHE_CHANCE_BELOW) {
        _mustaches->gameObject().SetActive(false);
        return;
    }
    // The same style index: a style beyond the mustache count hides every mustache.
    KeepOne(_mustaches->GetComponentsInChildren<Engine::MeshRenderer>(), style, hairMaterial);
}

void ClientRandomizer::SetBody() {
    const int skin = Engine::Random::Range(0, static_cast<int>(_skinColor.size()));
    // The three clothes draws are independent, so parts may end up with the same material.
    const int clothes1 = Engine::Random::Range(0, static_cast<int>(_clothesColor.size()));
    const int clothes2 = Engine::Random::Range(0, static_cast<int>(_clothesColor.size()));
    const int clothes3 = Engine::Random::Range(0, static_cast<int>(_clothesColor.size()));

    // Slots the model lacks are added (drawn with the model's own material where left empty).
    auto body = _body->materials();
    // Index 3 is written below, so BODY_SLOTS has to be at least 4. Slot 2 is not written and
    // keeps what the model had.
    if (body.size() < BODY_SLOTS) body.resize(BODY_SLOTS);
    body[0] = _clothesColor[clothes2];
    body[1] = _skinColor[skin];
    body[3] = _clothesColor[clothes1];
    _body->materials(std::move(body));

    auto head = _head->materials();
    // Index 2 is the highest one written here, so HEAD_SLOTS has to be at least 3.
    if (head.size() < HEAD_SLOTS) head.resize(HEAD_SLOTS);
    // Uses the same skin draw as body slot 1, so that head and body match.
    head[0] = _skinColor[skin];
    head[1] = _hairColor[_hairColorRd];
    head[2] = _clothesColor[clothes3];
    _head->materials(std::move(head));
}

}  // namespace Kappora
