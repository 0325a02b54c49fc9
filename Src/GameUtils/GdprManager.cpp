/*
 * Runs the consent dialog from opening to stored answer. OnCreate fills in the partners, builds
 * their buttons, hides the pages and wires the controls; Show then opens page 1. From there the
 * player accepts, or moves to page 2 and on to page 3, where the toggles are saved. Accept and
 * SaveChoice both write to the data manager and finish in Close, which hides the dialog and runs
 * the caller's action.
 */
#include "GameUtils/GdprManager.h"

#include "Engine/Core/Log.h"
#include "Engine/Device/Application.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/Toggle.h"
#include "GameUtils/I18nManager.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/KPManager.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(GdprManager)
void GdprManager::Reflect(Engine::TypeBuilder<GdprManager>& t) {
    t.Field("canvas", &GdprManager::canvas)
        .Field("pfBPrivacy", &GdprManager::pfBPrivacy)
        .Field("gridPrivacies", &GdprManager::gridPrivacies)
        .Field("step1", &GdprManager::step1)
        .Field("step2", &GdprManager::step2)
        .Field("step3", &GdprManager::step3)
        .Field("bS1Accept", &GdprManager::bS1Accept)
        .Field("bS1No", &GdprManager::bS1No)
        .Field("bS2Accept", &GdprManager::bS2Accept)
        .Field("bS2Next", &GdprManager::bS2Next)
        .Field("bS3Accept", &GdprManager::bS3Accept)
        .Field("bS3Back", &GdprManager::bS3Back)
        .Field("togAnalytics", &GdprManager::togAnalytics)
        .Field("togAds", &GdprManager::togAds)
        .Field("texts", &GdprManager::texts);
}

namespace {
KPDataManager* Data() { return BaseManager::KPMANAGER ? BaseManager::KPMANAGER->dataManager().get() : nullptr; }

// The search goes on after the inserted text, so a replacement that contains the searched text is
// not replaced again: "a" to "aa" turns "aba" into "aabaa". The searched text must not be empty,
// or the loop would never end.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) text.replace(at, what.size(), with);
}

Engine::Text* FirstText(Engine::GameObject& o) { return o.GetComponentInChildren<Engine::Text>(true); }
}  // namespace

GdprManager::GdprManager() {
    // Row 17 is the further advertising network, named by the settings at creation.
    privacies = {{"AdColony", "", true},  {"Amazon", "", false},   {"AppLovin", "", true},  {"Facebook", "", true},
                 {"Fyber", "", true},     {"Google", "", true},    {"InMobi", "", true},    {"IronSource", "", true},
                 {"Line", "", true},      {"Mintegral", "", true}, {"MyTarget", "", true},  {"ByteDance", "", true},
                 {"Smaato", "", false},   {"TapJoy", "", false},   {"Tenjin", "", true},    {"TikTok", "", true},
                 {"", "", true},          {"Vungle", "", true}};
}

void GdprManager::OnCreate() {
    BaseManager::OnCreate();
    if (KPMANAGER && KPMANAGER->kpConfig) {
        const KPConfig& config = *KPMANAGER->kpConfig;
        // Index 16 is the row the constructor leaves without a label; adding or removing a row
        // before it means changing this number. The label must be set before the loop below, which
        // looks up each link by label.
        privacies[16].label = config.PrivacyOtherNetwork;
        for (Privacy& p : privacies) p.link = config.GetPrivacyLink(p.label);
    }
    // Comes after the labels and links are filled in, because each button copies both when it is
    // built.
    InitPrivacies();
    HideAllSteps();
    ReplaceGameName();
    Engine::Ref<GdprManager> self(this);
    // A language change writes the translated texts again, with "[GAME]" in them.
    if (KPMANAGER && KPMANAGER->i18nManager())
        KPMANAGER->i18nManager()->onChange.AddListener([self] {
            if (self) self->ReplaceGameName();
        });
    // Wires one button to one member function. A button not assigned in the scene is skipped, and
    // a click after the dialog is destroyed does nothing.
    const auto on = [self](const Engine::Ref<Engine::Button>& button, void (GdprManager::*step)()) {
        if (button)
            button->onClick.AddListener([self, step] {
                if (self) (self.get()->*step)();
            });
    };
    on(bS1Accept, &GdprManager::Accept);
    on(bS2Accept, &GdprManager::Accept);
    on(bS1No, &GdprManager::ShowStep2);
    on(bS2Next, &GdprManager::ShowStep3);
    on(bS3Back, &GdprManager::ShowStep2);
    on(bS3Accept, &GdprManager::SaveChoice);
}

void GdprManager::ReplaceGameName() {
    const std::string product = Engine::Application::productName();
    for (const auto& text : texts) {
        if (!text) continue;
        std::string value = text->text();
        ReplaceAll(value, "[GAME]", product);
        text->text(value);
    }
}

// Needs both the button template and the grid; without either no partner buttons are built.
// Partners with display false get no button but stay in the list.
void GdprManager::InitPrivacies() {
    if (!pfBPrivacy || !gridPrivacies) return;
    for (const Privacy& p : privacies) {
        if (!p.display) continue;
        Engine::Button* row = Engine::Instantiate(*pfBPrivacy, &gridPrivacies->transform());
        if (!row) continue;
        // Makes the row visible even when the template itself is kept inactive.
        row->gameObject().SetActive(true);
        if (Engine::Text* label = FirstText(row->gameObject())) label->text(p.label);
        // The listener owns copies of the link and name, so it does not depend on the loop
        // variable or on later changes to privacies.
        const std::string link = p.link;
        const std::string name = p.label;
        row->onClick.AddListener([link, name] {
            if (!Engine::Application::OpenURL(link)) Engine::Log::Warning("[GDPR] no privacy link to open for " + name);
        });
    }
}

void GdprManager::Show(std::function<void()> action) {
    if (KPDataManager* data = Data()) {
        // The toggles are read again at each opening because Accept stores true without touching
        // them. If the player switches ads off on page 3, goes back and accepts, the store says
        // true while the toggle still shows off.
        if (togAnalytics) togAnalytics->SetIsOnWithoutNotify(data->GetGdprAnalytics());
        if (togAds) togAds->SetIsOnWithoutNotify(data->GetGdprAds());
    }
    // Only one action is kept: calling Show again before an answer replaces it.
    _action = std::move(action);
    ShowStep(step1);
}

void GdprManager::Accept() {
    if (KPDataManager* data = Data()) {
        data->SetGdprAnalytics(true);
        data->SetGdprAds(true);
    }
    Close();
}

// Stores the two answers separately; an answer whose toggle is missing keeps its stored value. The
// dialog closes even without a data manager.
void GdprManager::SaveChoice() {
    if (KPDataManager* data = Data()) {
        if (togAnalytics) data->SetGdprAnalytics(togAnalytics->isOn());
        if (togAds) data->SetGdprAds(togAds->isOn());
    }
    Close();
}

void GdprManager::Close() {
    HideAllSteps();
    // The member is emptied before the call, so each action runs once, and an action that calls
    // Show again keeps the new one it sets. Hiding first matters for the same reason: a page
    // opened by the action stays visible.
    if (auto action = std::exchange(_action, nullptr)) action();
}

void GdprManager::ShowStep(const Engine::Ref<Engine::GameObject>& step) {
    // Hiding everything first leaves one page at most on screen. It switches the canvas off too,
    // so the canvas has to be switched on again afterwards.
    HideAllSteps();
    if (canvas) canvas->SetActive(true);
    if (step) step->SetActive(true);
    ReplaceGameName();  // a page's translated labels are written when it is first shown
}

void GdprManager::HideAllSteps() {
    for (const auto* o : {&canvas, &step1, &step2, &step3})
        if (*o) (*o)->SetActive(false);
}

}  // namespace Kappora::GameUtils
