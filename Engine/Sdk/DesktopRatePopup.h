#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Engine/Core/Object.h"
#include "Engine/Scene/System.h"
#include "Engine/Sdk/RatePopup.h"

namespace Engine {

class Button;
class Image;
class Sprite;
class Text;

// The desktop's rate popup: a real popup above the game (sort order 995, under advertisements)
// with a question, five stars and two buttons. Its display rules, for ShowPopup only:
// - not before the third request (the game asks after each won game, so never before the third win);
// - at most once per minHoursBetween hours of wall-clock time (24 by default), counted from the
//   last time it was on screen, across runs (a clock set back counts from now);
// - never again once the player has rated (any number of stars) or chosen "No, thanks".
// ForceShowPopup skips the rules, but not a popup already on screen. Four or five stars open the
// store page of the package id in the browser; fewer only thank the player. "Not now" closes it
// and the rules apply again. Its state lives in the store under "RatePopup." keys.
// One per runtime (a System), so every test's runtime starts with a fresh popup object.
class DesktopRatePopup final : public RatePopup, public System {
public:
    struct Rules {
        int minRequests = 3;
        double minHoursBetween = 24.0;
    };
    inline static const std::string REQUESTS_KEY = "RatePopup.requests";
    inline static const std::string LAST_SHOWN_KEY = "RatePopup.lastShown";
    inline static const std::string DONE_KEY = "RatePopup.done";

    void SetStoreIds(const std::string& otherPlatformAppId, const std::string& packageId) override;
    void ShowPopup() override;
    void ForceShowPopup() override;
    GameObject* popup() const override;

    // The popup's texts by key, so that the game can give them in the player's language:
    // "RATE_TITLE" ("[GAME]" stands for the product name), "RATE_QUESTION", "RATE_RATE",
    // "RATE_LATER" and "RATE_NEVER". An answer that is empty or the key itself leaves the English
    // text. Read each time the popup opens.
    void labels(std::function<std::string(const std::string& key)> value) { _labels = std::move(value); }

    void rules(Rules value) { _rules = value; }
    const Rules& rules() const { return _rules; }
    // Wall-clock seconds since the epoch; tests replace it. nullptr puts the system clock back.
    static void clock(std::function<int64_t()> now);

    const std::string& otherPlatformAppId() const { return _appleId; }
    const std::string& packageId() const { return _packageId; }
    // The link a rating of four or five stars opens: this platform's store page of the package.
    std::string StoreUrl() const;

    // The widgets, for the state dump, automation and tests (nullptr while not built).
    Button* star(int index) const;
    Button* rateButton() const { return _rate.get(); }
    Button* laterButton() const { return _later.get(); }
    Button* neverButton() const { return _never.get(); }
    Text* title() const { return _title.get(); }
    int rating() const { return _rating; }

private:
    void Open();
    void Close();
    void Build();
    void Translate();
    void Choose(int stars);
    void Rate();
    static int64_t Now();

    Rules _rules;
    std::string _appleId, _packageId;
    int _rating = 0;
    Ref<GameObject> _canvas;
    Ref<Text> _title, _question;
    std::function<std::string(const std::string&)> _labels;
    Ref<Button> _stars[5];
    Ref<Image> _starImages[5];
    // A chosen star and one not chosen.
    std::shared_ptr<Sprite> _lit, _unlit;
    Ref<Button> _rate, _later, _never;
};

}  // namespace Engine
