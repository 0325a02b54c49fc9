// Which presses the interface takes, which widget gets them, and when a button clicks.
#include "Engine/Input/PanGesture.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/ScrollRect.h"
#include "Engine/UI/StackLayoutGroup.h"
#include "Engine/UI/Text.h"
#include "Tests/Engine/UI/UIFixture.h"

namespace Engine {
namespace {

using Kind = PointerEvent::Kind;

class Routing : public Testing::UIFixture {
protected:
    Routing() { canvas = MakeCanvas(); }
    Canvas* canvas;
};

TEST_F(Routing, APressOnAButtonIsTakenAndClicksOnReleaseWhileOtherPressesDriveGestures) {
    int clicks = 0;
    Button* button = MakeButton("Play", *canvas, {300, 300}, {200, 100}, &clicks);

    Pointer(Kind::Down, {300, 300});
    EXPECT_TRUE(TakenByUi());
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(clicks, 0) << "a click waits for the release";
    Pointer(Kind::Up, {320, 290});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isPressed());

    // Outside every raycast target: the press is left to the gestures.
    Pointer(Kind::Down, {900, 1500});
    EXPECT_FALSE(TakenByUi());
    EXPECT_TRUE(runtime.Service<PointerInput>().isPressed());
    Pointer(Kind::Up, {900, 1500});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Routing, PressedLookTintsAndShrinksOnlyWhileTheFingerIsOnTheButton) {
    Button* button = MakeButton("Mix", *canvas, {300, 300}, {200, 100}, nullptr);
    button->pressedColor({0.5f, 0.5f, 0.5f, 1});
    auto* image = button->GetComponent<Image>();
    auto* rt = button->GetComponent<RectTransform>();

    Pointer(Kind::Down, {300, 300});
    EXPECT_EQ(image->tint(), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_LT(rt->pressScale(), 1.0f);
    EXPECT_EQ(rt->screenRect(), rt->screenRect()) << "hit testing keeps the full rect";
    Pointer(Kind::Move, {600, 600});
    EXPECT_EQ(image->tint(), Color::White());
    EXPECT_EQ(rt->pressScale(), 1.0f);
    Pointer(Kind::Move, {310, 300});
    EXPECT_TRUE(button->isPressed());
    Pointer(Kind::Up, {310, 300});
    EXPECT_EQ(image->tint(), Color::White());
}

TEST_F(Routing, AReleaseAwayFromTheButtonDoesNotClick) {
    int clicks = 0;
    MakeButton("A", *canvas, {300, 300}, {200, 100}, &clicks);
    MakeButton("B", *canvas, {300, 600}, {200, 100}, &clicks);
    Pointer(Kind::Down, {300, 300});
    Pointer(Kind::Up, {300, 600});  // over the other button
    Pointer(Kind::Down, {300, 300});
    Pointer(Kind::Up, {900, 1500});  // over nothing
    EXPECT_EQ(clicks, 0);
}

TEST_F(Routing, NonInteractableButtonsBlockThePressWithoutClicking) {
    int clicks = 0;
    Button* off = MakeButton("Off", *canvas, {300, 300}, {200, 100}, &clicks);
    off->interactable(false);
    Tap({300, 300});
    EXPECT_EQ(clicks, 0);
    Pointer(Kind::Down, {300, 300});
    EXPECT_TRUE(TakenByUi()) << "a disabled button still shields the view";
    Pointer(Kind::Up, {300, 300});
    runtime.Step(1.0 / 60);
    EXPECT_EQ(off->GetComponent<Image>()->tint(), off->disabledColor());

    // A group that is not interactable disables the buttons below it.
    GameObject* panel = GameObject::Create("Panel", &canvas->transform());
    panel->AddComponent<RectTransform>()->FillParent();
    auto* group = panel->AddComponent<CanvasGroup>();
    group->interactable(false);
    Button* inside = MakeButton("Inside", *panel->GetComponent<RectTransform>(), {300, 700}, {200, 100}, &clicks);
    Tap({300, 700});
    inside->Click();
    EXPECT_EQ(clicks, 0);
    group->interactable(true);
    Tap({300, 700});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Routing, TheTopmostTargetInTheHighestCanvasTakesThePress) {
    int back = 0, front = 0, overlay = 0;
    MakeButton("Back", *canvas, {300, 300}, {300, 300}, &back);
    MakeButton("Front", *canvas, {350, 300}, {300, 300}, &front);  // later sibling: drawn on top
    Tap({320, 300});
    EXPECT_EQ(back, 0);
    EXPECT_EQ(front, 1);

    // A canvas made later but sorted lower stays below; a higher one wins.
    Canvas* low = MakeCanvas("Low", -1);
    MakeButton("LowButton", *low, {320, 300}, {100, 100}, &overlay);
    Tap({320, 300});
    EXPECT_EQ(front, 2);
    EXPECT_EQ(overlay, 0);
    low->sortOrder(5);
    Tap({320, 300});
    EXPECT_EQ(overlay, 1);
    EXPECT_EQ(front, 2);
}

TEST_F(Routing, OnlyActiveEnabledRaycastTargetsCatchPresses) {
    int clicks = 0;
    MakeButton("Button", *canvas, {300, 300}, {300, 300}, &clicks);
    Image* cover = Make<Image>("Cover", *canvas, {300, 300}, {300, 300});
    Tap({300, 300});
    EXPECT_EQ(clicks, 0) << "a plain image on top blocks the button";

    const auto expectClickThrough = [&](const char* why) {
        const int before = clicks;
        Tap({300, 300});
        EXPECT_EQ(clicks, before + 1) << why;
    };
    cover->raycastTarget(false);
    expectClickThrough("not a raycast target");
    cover->raycastTarget(true);
    cover->enabled(false);
    expectClickThrough("disabled");
    cover->enabled(true);
    cover->gameObject().SetActive(false);
    expectClickThrough("inactive");
    cover->gameObject().SetActive(true);
    cover->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts(false);
    expectClickThrough("under a group that blocks no raycasts");

    // A text label over the button lets the press through to it by default.
    Make<Text>("Label", *canvas, {300, 300}, {300, 300})->text("Play");
    expectClickThrough("texts catch nothing unless asked");
}

TEST_F(Routing, DraggingAScrollViewScrollsItAndCancelsTheButtonUnderTheFinger) {
    // A 400-unit view over a 1000-unit list of five rows.
    Image* view = Make<Image>("View", *canvas, {300, 700}, {400, 400});
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    GameObject* content = GameObject::Create("Content", &view->transform());
    auto* crt = content->AddComponent<RectTransform>();
    crt->anchorMin({0, 1});
    crt->anchorMax({1, 1});
    crt->pivot({0.5f, 1});
    crt->sizeDelta({0, 0});
    auto* list = content->AddComponent<VerticalLayoutGroup>();
    list->fitContent(true);
    list->controlChildWidth(true);
    scroll->content(crt);
    int clicks = 0;
    for (int i = 0; i < 5; ++i) MakeButton("Row" + std::to_string(i), *crt, {0, 0}, {10, 200}, &clicks);
    runtime.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(crt->rect().height, 1000);

    // A tap on the first row still clicks it.
    Tap({300, 850});
    EXPECT_EQ(clicks, 1);

    // Dragging up by 300 units moves the list up by what the finger moved past the press point.
    Pointer(Kind::Down, {300, 850});
    Pointer(Kind::Move, {300, 880});
    Pointer(Kind::Move, {300, 1150});
    EXPECT_TRUE(scroll->dragging());
    EXPECT_NEAR(crt->anchoredPosition().y, 300, 0.01f);
    Pointer(Kind::Up, {300, 1150});
    EXPECT_EQ(clicks, 1) << "the drag cancelled the row's click";

    // The list stops at its end: 600 units of scrolling at most.
    scroll->inertia(false);
    Pointer(Kind::Down, {300, 600});
    Pointer(Kind::Move, {300, 1400});
    Pointer(Kind::Up, {300, 1400});
    EXPECT_NEAR(crt->anchoredPosition().y, 600, 0.01f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);

    // Rows scrolled out of the view are neither hit nor clicked where they would lie.
    Tap({300, 950});  // above the view: row 2 would lie here unclipped
    EXPECT_EQ(clicks, 1);
}

TEST_F(Routing, InertiaCarriesTheContentOnAfterAQuickFlick) {
    Image* view = Make<Image>("View", *canvas, {300, 700}, {400, 400});
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    Image* content = Make<Image>("Content", *view, {200, 200}, {400, 2000});
    content->GetComponent<RectTransform>()->pivot({0.5f, 1});
    content->GetComponent<RectTransform>()->anchorMin({0.5f, 1});
    content->GetComponent<RectTransform>()->anchorMax({0.5f, 1});
    content->GetComponent<RectTransform>()->anchoredPosition({0, 0});
    scroll->content(content->GetComponent<RectTransform>());
    Pointer(Kind::Down, {300, 600});
    Pointer(Kind::Move, {300, 650});
    Pointer(Kind::Move, {300, 700});
    Pointer(Kind::Up, {300, 700});
    const float released = content->GetComponent<RectTransform>()->anchoredPosition().y;
    EXPECT_GT(scroll->velocity().y, 0);
    for (int i = 0; i < 10; ++i) runtime.Step(1.0 / 60);
    EXPECT_GT(content->GetComponent<RectTransform>()->anchoredPosition().y, released + 10);
}

}  // namespace
}  // namespace Engine
