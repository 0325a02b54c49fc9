#pragma once
// A small interface scene for the UI tests: a runtime, a screen size and helpers that build
// canvases and widgets and press the screen through the pointer input.
#include <gtest/gtest.h>

#include "Engine/Core/Screen.h"
#include "Engine/Input/PointerInput.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/UISystem.h"

namespace Engine::Testing {

class UIFixture : public ::testing::Test {
protected:
    // Half the reference screen: one canvas unit is half a pixel.
    UIFixture() { Screen::Size(624, 1344); }
    ~UIFixture() override { Screen::Size(468, 1012); }

    Canvas* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
        GameObject* o = GameObject::Create(name);
        o->AddComponent<RectTransform>();
        auto* canvas = o->AddComponent<Canvas>();
        canvas->sortOrder(sortOrder);
        return canvas;
    }

    // A widget of the given size centred at (x, y) canvas units from the parent's bottom-left.
    static RectTransform& Place(GameObject& o, Vector2 centre, Vector2 size) {
        auto* rt = o.GetComponent<RectTransform>();
        if (!rt) rt = o.AddComponent<RectTransform>();
        rt->anchorMin({0, 0});
        rt->anchorMax({0, 0});
        rt->anchoredPosition(centre);
        rt->sizeDelta(size);
        return *rt;
    }

    template <class T = Image>
    T* Make(const std::string& name, Component& parent, Vector2 centre, Vector2 size) {
        GameObject* o = GameObject::Create(name, &parent.transform());
        Place(*o, centre, size);
        return o->AddComponent<T>();
    }

    Button* MakeButton(const std::string& name, Component& parent, Vector2 centre, Vector2 size, int* clicks) {
        Image* image = Make<Image>(name, parent, centre, size);
        auto* button = image->gameObject().AddComponent<Button>();
        if (clicks) button->onClick.AddListener([clicks] { ++*clicks; });
        return button;
    }

    // Screen pixels of a point given in canvas units.
    static Vector2 Px(Vector2 canvasUnits) { return canvasUnits * Canvas::ScaleFactor(); }

    void Pointer(PointerEvent::Kind kind, Vector2 canvasUnits) {
        runtime.Service<PointerInput>().Inject({kind, Px(canvasUnits), 0});
        runtime.Step(1.0 / 60);
    }
    void Tap(Vector2 at) {
        Pointer(PointerEvent::Kind::Down, at);
        Pointer(PointerEvent::Kind::Up, at);
    }
    bool TakenByUi() { return runtime.Service<PointerInput>().pressTakenByUi(0); }
    UISystem& ui() { return runtime.Service<UISystem>(); }

    Runtime runtime;
};

}  // namespace Engine::Testing
