/*
 * Decides when to ask the player for a rating and runs the popup that does it. ShowPopup counts a
 * request and checks the rules, then Open builds the widgets if needed, stamps the time, clears
 * the stars and fills in the texts. From there the buttons drive everything: a star calls Choose,
 * which enables the rate button, and rate, later and never all end in Close. Prefs carries the
 * state of the rules across runs, while the widgets stay built and are only hidden.
 */
#include "Engine/Sdk/DesktopRatePopup.h"

#include <cctype>
#include <chrono>

#include "Engine/Core/Log.h"
#include "Engine/Data/Prefs.h"
#include "Engine/Data/Resources.h"
#include "Engine/Device/Application.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Sdk/TestAdWidgets.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"

namespace Engine {

namespace W = TestAdWidgets;

namespace {
RatePopup*& Installed() {
    static RatePopup* installed = nullptr;
    return installed;
}

// Process-wide, so a replaced clock outlives the runtime that set it until clock(nullptr) empties
// it.
std::function<int64_t()>& WallClock() {
    static std::function<int64_t()> clock;
    return clock;
}

const Color Panel{0.98f, 0.95f, 0.88f, 1};
const Color Ink{0.25f, 0.16f, 0.1f, 1};
const Color Green{0.3f, 0.72f, 0.35f, 1};
const Color Grey{0.55f, 0.55f, 0.6f, 1};

// Percent-encodes everything but the unreserved characters, so an id cannot add query keys.
std::string Encoded(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: std::isalnum is undefined for most negative values, and c >> 4
    // must stay within 0 to 15. For example '&' (0x26) takes hex[2] and hex[6] and becomes "%26".
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
        else out += {'%', hex[c >> 4], hex[c & 15]};
    }
    return out;
}
}  // namespace

RatePopup& RatePopup::Current() {
    if (RatePopup* installed = Installed()) return *installed;
    return Runtime::Current().Service<DesktopRatePopup>();
}

void RatePopup::Current(RatePopup* popup) { Installed() = popup; }

void DesktopRatePopup::clock(std::function<int64_t()> now) { WallClock() = std::move(now); }

int64_t DesktopRatePopup::Now() {
    if (WallClock()) return WallClock()();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void DesktopRatePopup::SetStoreIds(const std::string& otherPlatformAppId, const std::string& packageId) {
    _appleId = otherPlatformAppId;
    _packageId = packageId;
}

std::string DesktopRatePopup::StoreUrl() const { return "https://play.google.com/store/apps/details?id=" + Encoded(_packageId); }

void DesktopRatePopup::ShowPopup() {
    // A call while the popup is up, or after the player is done with it, does not count as a
    // request.
    if (popup() || Prefs::GetInt(DONE_KEY, 0)) return;
    const int requests = Prefs::GetInt(REQUESTS_KEY, 0) + 1;
    // Saved before the test so that refused requests count too: with minRequests 3 the first two
    // stop here, and the third and later ones go on.
    Prefs::SetInt(REQUESTS_KEY, requests);
    if (requests < _rules.minRequests) return;
    // Stored as text: seconds since the epoch do not fit the store's 32-bit integers for ever.
    const std::string last = Prefs::GetString(LAST_SHOWN_KEY, "");
    if (!last.empty()) {
        // Stays 0 when stoll throws, which by a real clock is long enough ago for the popup to
        // open and Open to store a proper time.
        int64_t shownAt = 0;
        try {
            shownAt = std::stoll(last);
        } catch (const std::exception&) {
            Log::Warning("[RatePopup] the stored time of the last popup (" + LAST_SHOWN_KEY + ") is not a number; it is ignored");
        }
        // A time ahead of the clock (the clock was set back) counts from now, so the popup is
        // held off for one more interval instead of until the clock catches up.
        if (shownAt > Now()) {
            Prefs::SetString(LAST_SHOWN_KEY, std::to_string(Now()));
            return;
        }
        // With 24 hours this is 86400 seconds: shown at 1000000, the popup is refused up to
        // 1086399 and comes at 1086400.
        if (Now() - shownAt < static_cast<int64_t>(_rules.minHoursBetween * 3600.0)) return;
    }
    Open();
}

// Counts no request and ignores DONE_KEY, but Open stamps the time, so the next ShowPopup has to
// wait out the interval.
void DesktopRatePopup::ForceShowPopup() {
    if (!popup()) Open();
}

GameObject* DesktopRatePopup::popup() const { return _canvas && _canvas->activeSelf() ? _canvas.get() : nullptr; }

Button* DesktopRatePopup::star(int index) const { return index >= 0 && index < 5 ? _stars[index].get() : nullptr; }

// Build comes first because Choose and Translate need the widgets; activation comes last so that a
// reopened popup does not show the earlier rating or language.
void DesktopRatePopup::Open() {
    if (!_canvas) Build();
    Prefs::SetString(LAST_SHOWN_KEY, std::to_string(Now()));
    Choose(0);
    Translate();
    _canvas->SetActive(true);
}

void DesktopRatePopup::Translate() {
    std::string title = W::Localized(_labels, "RATE_TITLE", "Enjoying [GAME]?");
    for (size_t at; (at = title.find("[GAME]")) != std::string::npos;) title.replace(at, 6, Application::productName());
    _title->text(title);
    _question->text(W::Localized(_labels, "RATE_QUESTION", "Tap a star to rate it"));
    const std::pair<Button*, std::pair<const char*, const char*>> buttons[] = {
        {_rate.get(), {"RATE_RATE", "Rate"}}, {_later.get(), {"RATE_LATER", "Not now"}}, {_never.get(), {"RATE_NEVER", "No, thanks"}}};
    // The search includes inactive objects, because on a reopening the canvas is still switched
    // off here.
    for (const auto& [button, text] : buttons)
        if (Text* label = button->GetComponentInChildren<Text>(true)) label->text(W::Localized(_labels, text.first, text.second));
}

void DesktopRatePopup::Close() {
    if (_canvas) _canvas->SetActive(false);
}

void DesktopRatePopup::Build() {
    GameObject& canvas = W::MakeCanvas("RatePopup", 995);
    _canvas = Ref<GameObject>(&canvas);
    GameObject& dim = W::Fill(canvas, "Dim", {0, 0}, {1, 1}, {0, 0, 0, 0.6f}, true).gameObject();
    GameObject& board = W::Box(dim, "Board", {0.5f, 0.5f}, {0, 0}, {1040, 1000}, Panel, true).gameObject();
    _title = Ref<Text>(&W::Label(board, "Title", "", {0.5f, 1}, {0, -130}, {940, 150}, 80, Ink));
    _question = Ref<Text>(&W::Label(board, "Question", "", {0.5f, 1}, {0, -280}, {900, 100}, 56, Ink));

    _lit = Resources::Current().Load<Sprite>("Sprites/UI/Star");
    _unlit = Resources::Current().Load<Sprite>("Sprites/UI/StarEmpty");
    for (int i = 0; i < 5; ++i) {
        // The centres lie at -360, -180, 0, 180 and 360, so stars 160 wide leave gaps of 20.
        Image& image = W::Box(board, "Star" + std::to_string(i + 1), {0.5f, 0.5f}, {(i - 2) * 180.0f, 40}, {160, 160}, {1, 1, 1, 1}, true);
        image.preserveAspect(true);
        _starImages[i] = Ref<Image>(&image);
        _stars[i] = Ref<Button>(image.gameObject().AddComponent<Button>());
        _stars[i]->onClick.AddListener([this, i] { Choose(i + 1); });
    }
    _rate = Ref<Button>(&W::MakeButton(board, "Rate", "Rate", {0.5f, 0}, {0, 300}, {600, 150}, Green, 72));
    _rate->onClick.AddListener([this] { Rate(); });
    _later = Ref<Button>(&W::MakeButton(board, "Later", "Not now", {0.5f, 0}, {-200, 120}, {360, 120}, Grey, 56));
    _later->onClick.AddListener([this] { Close(); });
    _never = Ref<Button>(&W::MakeButton(board, "Never", "No, thanks", {0.5f, 0}, {200, 120}, {360, 120}, Grey, 56));
    _never->onClick.AddListener([this] {
        Prefs::SetInt(DONE_KEY, 1);
        Close();
    });
    // Each text on one line, shrinking as a longer language needs.
    for (Text* text : board.GetComponentsInChildren<Text>(true)) {
        if (text == _title.get() || text == _question.get()) text->outlineWidth(0);
        text->wrap(false);
        text->bestFit(true);
        // Needs the final font sizes, so the loop follows the building of all texts: the title at
        // 80 may shrink to 40.
        text->minFontSize(text->fontSize() * 0.5f);
    }
}

// Takes 0 to 5: Choose(3) lights the first three stars, and Choose(0) clears them and disables the
// rate button until a star is pressed.
void DesktopRatePopup::Choose(int stars) {
    _rating = stars;
    for (int i = 0; i < 5; ++i)
        if (_starImages[i]) _starImages[i]->sprite(i < stars ? _lit : _unlit);
    if (_rate) _rate->interactable(stars > 0);
}

void DesktopRatePopup::Rate() {
    if (_rating <= 0) return;
    // Written before the link is tried, so a store page that fails to open does not bring the
    // question back.
    Prefs::SetInt(DONE_KEY, 1);
    // The tests run left to right: three stars or an empty package id do not reach OpenURL and
    // give no warning.
    if (_rating >= 4 && !_packageId.empty() && !Application::OpenURL(StoreUrl()))
        Log::Warning("[RatePopup] the store page could not be opened");
    Close();
}

}  // namespace Engine
