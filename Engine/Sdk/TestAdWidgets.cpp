/*
 * Builds the overlays' scene objects in code, by one pattern: create a child under the parent,
 * give it a rect through Place, then add and set up the graphic. Fill stretches between two
 * anchors, while Box and Label keep a fixed size at one anchor, and MakeButton combines those two.
 * Localized stands apart and only picks which text to show.
 */
#include "Engine/Sdk/TestAdWidgets.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"

namespace Engine::TestAdWidgets {

namespace {
// Box and Label pass the same anchor twice, which makes size the actual size. Fill passes
// different anchors and a zero size, so the rect matches the anchor span exactly.
RectTransform& Place(GameObject& o, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos, Vector2 size) {
    auto* rt = o.AddComponent<RectTransform>();
    rt->anchorMin(anchorMin);
    rt->anchorMax(anchorMax);
    rt->anchoredPosition(pos);
    rt->sizeDelta(size);
    return *rt;
}
}  // namespace

std::string Localized(const Labels& labels, const std::string& key, const std::string& english) {
    // Calling an empty std::function throws, so a missing lookup is handled first.
    if (!labels) return english;
    std::string text = labels(key);
    return text.empty() || text == key ? english : text;
}

GameObject& MakeCanvas(const std::string& name, int sortOrder) {
    GameObject* o = GameObject::Create(name);
    // Deactivated before anything is added, so a half-built overlay is not shown; the owner
    // activates it when ready.
    o->SetActive(false);
    o->AddComponent<RectTransform>();
    o->AddComponent<Canvas>()->sortOrder(sortOrder);
    Runtime::Current().DontDestroyOnLoad(*o);
    return *o;
}

Image& Fill(GameObject& parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Color color, bool raycast) {
    GameObject* o = GameObject::Create(name, &parent.transform());
    Place(*o, anchorMin, anchorMax, {0, 0}, {0, 0});
    auto* image = o->AddComponent<Image>();
    image->color(color);
    image->raycastTarget(raycast);
    return *image;
}

Image& Box(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size, Color color, bool raycast) {
    GameObject* o = GameObject::Create(name, &parent.transform());
    Place(*o, anchor, anchor, pos, size);
    auto* image = o->AddComponent<Image>();
    image->color(color);
    image->raycastTarget(raycast);
    return *image;
}

Text& Label(GameObject& parent, const std::string& name, const std::string& text, Vector2 anchor, Vector2 pos, Vector2 size,
            float fontSize, Color color, TextAnchor alignment) {
    GameObject* o = GameObject::Create(name, &parent.transform());
    Place(*o, anchor, anchor, pos, size);
    auto* label = o->AddComponent<Text>();
    label->text(text);
    label->fontSize(fontSize);
    label->color(color);
    label->alignment(alignment);
    label->bestFit(true);
    // Best fit may shrink long translations to half the size: 110 goes down to 55, with an outline
    // 6.875 wide.
    label->minFontSize(fontSize * 0.5f);
    label->outlineColor({0.1f, 0.06f, 0.04f, 1});
    label->outlineWidth(fontSize / 16);
    // Lets a press on the text reach the image behind it, such as a button's face.
    label->raycastTarget(false);
    return *label;
}

Button& MakeButton(GameObject& parent, const std::string& name, const std::string& text, Vector2 anchor, Vector2 pos, Vector2 size,
                   Color face, float fontSize) {
    Image& image = Box(parent, name, anchor, pos, size, face, true);
    GameObject& o = image.gameObject();
    auto* button = o.AddComponent<Button>();
    // The label takes 90% of the face: a 400 by 120 button leaves 360 by 108 for text.
    Label(o, "Label", text, {0.5f, 0.5f}, {0, 0}, size * 0.9f, fontSize, {1, 1, 1, 1});
    return *button;
}

}  // namespace Engine::TestAdWidgets
