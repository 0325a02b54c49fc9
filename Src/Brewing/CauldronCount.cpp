/*
 * Each late update reads how many units lie in the cauldron, projects the anchor through the main
 * camera, and from the two decides whether the badge shows and where. The count of the previous
 * frame is kept to tell a rise from a fall, and a rise changes the picture and sets off the pop.
 */
#include "Brewing/CauldronCount.h"

#include <string>

#include "Brewing/Cauldron.h"
#include "Brewing/Item.h"
#include "Engine/Core/Screen.h"
#include "Engine/Render/Camera.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"

namespace Kappora {

ENGINE_REGISTER(CauldronCount)
void CauldronCount::Reflect(Engine::TypeBuilder<CauldronCount>& t) {
    t.Field("cauldron", &CauldronCount::cauldron).Field("anchor", &CauldronCount::anchor).Field("badge", &CauldronCount::badge).Field("tCount", &CauldronCount::tCount)
        .Field("iLast", &CauldronCount::iLast);
}

void CauldronCount::OnLateUpdate() {
    KPBehaviour::OnLateUpdate();
    if (!badge) return;
    // A running mix counts as zero, which hides the badge through the same test as an empty
    // cauldron.
    const int count = cauldron && !cauldron->start() ? cauldron->landed() : 0;
    // Where the anchor is on screen, in the canvas units of the badge's anchors (the bottom-left corner).
    const Engine::Camera* camera = Engine::Camera::main();
    // The negative depth fails the sight test below, so a missing camera or anchor hides the
    // badge.
    Engine::Vector3 point{0, 0, -1};
    if (camera && anchor) point = camera->WorldToScreenPoint(anchor->position());
    const bool inSight = point.z > 0 && point.x >= 0 && point.y >= 0 && point.x <= Engine::Screen::width() && point.y <= Engine::Screen::height();
    const bool show = count > 0 && inSight;
    const bool grew = count > _shown;
    if (count != _shown && tCount) tCount->text(std::to_string(count));
    if (count > _shown && iLast && !cauldron->ingredients().empty()) {
        if (const Engine::Ref<Item>& last = cauldron->ingredients().back(); last && last->data.sIcon) iLast->sprite(last->data.sIcon);
    }
    // Stored before the early return, so units that land while the rim is out of sight cause no
    // late pop when it comes back.
    _shown = count;
    if (badge->activeSelf() != show) badge->SetActive(show);
    if (!show) return;
    if (auto* rect = badge->GetComponent<Engine::RectTransform>()) {
        const float scale = Engine::Canvas::ScaleFactor();
        if (scale > 0) rect->anchoredPosition({point.x / scale, point.y / scale});
    }
    if (!grew) return;
    Engine::Transform& node = badge->transform();
    // A second unit can land during the punch; without the kill and reset the new one would start
    // from a stretched scale.
    Engine::Tween::Kill(&node);
    node.localScale(Engine::Vector3(1));
    Engine::Tween::PunchScale(node, Engine::Vector3(0.35f), POP_TIME);
}

}  // namespace Kappora
