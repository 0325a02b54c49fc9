/*
 * Shows one full-screen advertisement at a time on a canvas that is built on the first Open and
 * reused afterwards. Open swaps in the texts and callbacks and activates the canvas, the caller
 * then drives the countdown and the close button through Refresh, and Close hides the canvas
 * without destroying it. Presses reach the caller through the stored handlers.
 */
#include "Engine/Sdk/TestAdScreen.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Sdk/TestAdWidgets.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"

namespace Engine {

namespace W = TestAdWidgets;

namespace {
constexpr int SortOrder = 1000;  // above every screen of the game
constexpr Color Backdrop{0.09f, 0.1f, 0.22f, 1};
constexpr Color Badge{1.0f, 0.82f, 0.2f, 1};
constexpr Color Card{0.95f, 0.45f, 0.25f, 1};
constexpr Color White{1, 1, 1, 1};
constexpr Color CloseFace{0.2f, 0.2f, 0.25f, 1};
}  // namespace

void TestAdScreen::Build() {
    GameObject& canvas = W::MakeCanvas("TestAdScreen", SortOrder);
    _canvas = Ref<GameObject>(&canvas);
    Image& back = W::Fill(canvas, "Backdrop", {0, 0}, {1, 1}, Backdrop, true);
    _body = Ref<Button>(back.gameObject().AddComponent<Button>());
    // Added once per build and reading _handlers at press time, so a later Open changes the
    // callbacks without stacking listeners. It captures this, so the screen must not move while
    // its canvas can be pressed.
    _body->onClick.AddListener([this] {
        if (_handlers.onClick) _handlers.onClick();
    });
    GameObject& body = back.gameObject();
    W::Box(body, "Badge", {0.5f, 1}, {0, -260}, {620, 170}, Badge, false);
    W::Label(body, "BadgeText", "TEST AD", {0.5f, 1}, {0, -260}, {600, 150}, 110, White);
    W::Box(body, "Card", {0.5f, 0.5f}, {0, 120}, {900, 900}, Card, false);
    _title = Ref<Text>(&W::Label(body, "Title", "", {0.5f, 0.5f}, {0, 280}, {840, 200}, 110, White));
    _notice = Ref<Text>(&W::Label(body, "Notice", "", {0.5f, 0.5f}, {0, 20}, {840, 260}, 64, White));
    _countdown = Ref<Text>(&W::Label(body, "Countdown", "", {0.5f, 0}, {0, 520}, {1000, 260}, 80, Badge));
    // Top right, clear of the badge below it.
    _close = Ref<Button>(&W::MakeButton(body, "Close", "", {1, 1}, {-230, -100}, {400, 120}, CloseFace, 64));
    // MakeButton returns only the button, so the label that Open rewrites is fetched from the
    // child it created.
    _closeLabel = Ref<Text>(_close->gameObject().GetComponentInChildren<Text>(true));
    _close->onClick.AddListener([this] {
        if (_handlers.onClose) _handlers.onClose();
    });
}

void TestAdScreen::Open(const Texts& texts, const Handlers& handlers) {
    if (!_canvas) Build();
    _handlers = handlers;
    _title->text(texts.title);
    _notice->text(texts.notice);
    _closeLabel->text(texts.close);
    // Resets the reused widgets before the canvas appears, so the last countdown and close button
    // don't show again.
    Refresh("", false);
    _canvas->SetActive(true);
}

void TestAdScreen::Close() {
    _handlers = {};
    if (_canvas) _canvas->SetActive(false);
}

void TestAdScreen::Refresh(const std::string& countdown, bool closable) {
    if (!_canvas) return;
    _countdown->text(countdown);
    _close->gameObject().SetActive(closable);
}

bool TestAdScreen::shown() const { return _canvas && _canvas->activeSelf(); }

// Close deactivates only the canvas and leaves the button's own active flag as it was, so shown()
// has to be tested too.
Button* TestAdScreen::closeButton() const {
    return shown() && _close && _close->gameObject().activeSelf() ? _close.get() : nullptr;
}

}  // namespace Engine
