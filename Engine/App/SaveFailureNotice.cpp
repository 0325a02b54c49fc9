/*
 * Compares the store's failing state with the banner at the end of a frame and corrects any
 * mismatch: it builds the banner when saving starts to fail and destroys it when saving works
 * again. The _banner reference is the only state, so a long run of failures still builds one
 * banner.
 */
#include "Engine/App/SaveFailureNotice.h"

#include "Engine/Data/Store.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"

namespace Engine {
namespace {

// Above every canvas of the game.
constexpr int NoticeSortOrder = 30000;

// With zero position and size delta the rect covers exactly the anchored share of its parent;
// anchors from 0.9 to 1 in height give the top tenth.
RectTransform& Stretch(GameObject& object, Vector2 anchorMin, Vector2 anchorMax) {
    auto* rect = object.GetComponent<RectTransform>();
    if (!rect) rect = object.AddComponent<RectTransform>();
    rect->anchorMin(anchorMin);
    rect->anchorMax(anchorMax);
    rect->anchoredPosition({0, 0});
    rect->sizeDelta({0, 0});
    return *rect;
}

}  // namespace

void SaveFailureNotice::OnEndOfFrame() {
    const bool failing = Store::Current().failing();
    if (failing && !_banner) Show();
    if (!failing && _banner) {
        Destroy(_banner);
        _banner = nullptr;
    }
}

void SaveFailureNotice::Show() {
    GameObject* root = GameObject::Create("SaveFailureNotice");
    Stretch(*root, {0, 0}, {1, 1});
    root->AddComponent<Canvas>()->sortOrder(NoticeSortOrder);
    // Keeps the banner through a scene change, since a failure can outlast the scene it began in.
    Runtime::Current().DontDestroyOnLoad(*root);

    GameObject* band = GameObject::Create("Band", &root->transform());
    Stretch(*band, {0, 0.9f}, {1, 1});
    auto* background = band->AddComponent<Image>();
    background->color({0.45f, 0.05f, 0.05f, 0.92f});
    // Taps pass through the band to whatever lies under it.
    background->raycastTarget(false);

    GameObject* label = GameObject::Create("Message", &band->transform());
    Stretch(*label, {0.05f, 0}, {0.95f, 1});
    auto* text = label->AddComponent<Text>();
    text->text(Message);
    text->fontSize(64);
    text->wrap(true);
    text->bestFit(true);
    text->alignment(TextAnchor::MiddleCenter);
    text->color({1, 1, 1, 1});
    text->raycastTarget(false);
    _banner = root;
}

}  // namespace Engine
