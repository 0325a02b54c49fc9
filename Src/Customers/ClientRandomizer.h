#pragma once
#include <memory>
#include <vector>

#include "Framework/KPBehaviour.h"

namespace Engine {
class Material;
class MeshRenderer;
class Transform;
}  // namespace Engine

namespace Kappora {

// Gives each customer its own looks once, before its first frame: one hair style in a random hair
// colour, a matching mustache 40 % of the time, and random skin and clothes colours.
class ClientRandomizer : public KPBehaviour {
    ENGINE_OBJECT(ClientRandomizer, KPBehaviour)

    // Material slots: body 0 and 3 clothes, 1 skin (2 as authored); head 0 skin, 1 hair, 2 clothes.
    static constexpr size_t BODY_SLOTS = 4;
    static constexpr size_t HEAD_SLOTS = 3;
    static constexpr int MUSTACHE_CHANCE_BELOW = 60;  // a draw in [0, 100) below this: no mustache

    void SetHair();
    void SetBody();

    int hairColorIndex() const { return _hairColorRd; }

protected:
    void OnStart() override;

private:
    // Keeps the mesh at index chosen with the given material and hides the others' objects.
    static void KeepOne(const std::vector<Engine::MeshRenderer*>& meshes, int chosen, const std::shared_ptr<Engine::Material>& material);
    bool CheckAuthored() const;

    Engine::Ref<Engine::MeshRenderer> _body;
    Engine::Ref<Engine::MeshRenderer> _head;
    Engine::Ref<Engine::Transform> _hairs;
    Engine::Ref<Engine::Transform> _accesories;
    Engine::Ref<Engine::Transform> _mustaches;
    std::vector<std::shared_ptr<Engine::Material>> _skinColor;
    std::vector<std::shared_ptr<Engine::Material>> _hairColor;
    std::vector<std::shared_ptr<Engine::Material>> _clothesColor;
    int _hairColorRd = 0;
};

}  // namespace Kappora
