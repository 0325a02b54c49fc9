/*
 * Plays the game's cues as a sound plus an optional vibration, through the managers held by
 * KPMANAGER. Play picks a Cue by its Sound_e value and PlayCue turns it into one effect. The
 * stirring sound works differently: it loops, Stirring must be called repeatedly to keep it going,
 * and OnUpdate pauses it once the calls stop. Creation also checks the haptic names, starts the
 * music and warms the pitches.
 */
#include "Framework/GameAudio.h"

#include "Engine/Core/Log.h"
#include "Engine/Time/Clock.h"
#include "Engine/UI/Button.h"
#include "GameUtils/KPManager.h"
#include "GameUtils/SoundManager.h"
#include "GameUtils/SoundResourcesManager.h"
#include "GameUtils/VibrationManager.h"

namespace Kappora {

ENGINE_REGISTER(GameAudio)
void GameAudio::Reflect(Engine::TypeBuilder<GameAudio>& t) {
    t.Field("button", &GameAudio::button)
        .Field("drop", &GameAudio::drop)
        .Field("stir", &GameAudio::stir)
        .Field("potionPop", &GameAudio::potionPop)
        .Field("star", &GameAudio::star)
        .Field("incomeTick", &GameAudio::incomeTick)
        .Field("coinsPaid", &GameAudio::coinsPaid)
        .Field("purchase", &GameAudio::purchase)
        .Field("goose", &GameAudio::goose)
        .Field("happy", &GameAudio::happy)
        .Field("music", &GameAudio::music)
        .Field("musicVolume", &GameAudio::musicVolume)
        .Field("stirHold", &GameAudio::stirHold);
}

void GameAudio::Cue::Reflect(Engine::StructBuilder<Cue>& b) {
    b.Field("clip", &Cue::clip)
        .Field("volume", &Cue::volume)
        .Field("pitch", &Cue::pitch)
        .Field("pitchStep", &Cue::pitchStep)
        .Field("key", &Cue::key)
        .Field("delta", &Cue::delta)
        .Field("spatialDistance", &Cue::spatialDistance)
        .Field("haptic", &Cue::haptic);
}

namespace {
// Looked up on each use and null without a manager, so callers must check the result.
GameUtils::SoundManager* Sound() {
    return KPBehaviour::KPMANAGER ? KPBehaviour::KPMANAGER->soundManager().get() : nullptr;
}
GameUtils::VibrationManager* Vibration() {
    return KPBehaviour::KPMANAGER ? KPBehaviour::KPMANAGER->vibrationManager().get() : nullptr;
}
}  // namespace

void GameAudio::OnCreate() {
    ISingleton::OnCreate();
    // An instance that is not the live one stops here, so it neither restarts the music nor
    // repeats the checks.
    if (Instance().get() != this) return;
    for (const auto& [cue, field] : {std::pair{&button, "button"}, {&drop, "drop"}, {&stir, "stir"}, {&potionPop, "potionPop"},
                                     {&star, "star"}, {&incomeTick, "incomeTick"}, {&coinsPaid, "coinsPaid"},
                                     {&purchase, "purchase"}, {&goose, "goose"}, {&happy, "happy"}})
        CheckHaptic(*cue, field);
    // One listener for the process: it plays through whichever instance is live.
    [[maybe_unused]] static const Engine::ListenerId clicks =
        Engine::Button::onAnyClick().AddListener([](Engine::Button&) { Play(Sound_e::Button); });
    // An empty name means no music. Without a sound manager at this point the music is skipped,
    // and nothing here tries again later.
    if (!music.empty())
        if (auto* sound = Sound()) sound->PlayMusic(music, musicVolume);
    WarmPitches();
}

void GameAudio::WarmPitches() {
    // A cue that rises per repeat plays each step at its own pitch: resample those while loading.
    auto* sound = Sound();
    if (!sound || !sound->resources()) return;
    const auto& clips = sound->resources()->effects;
    for (const Cue* cue : {&button, &drop, &stir, &potionPop, &star, &incomeTick, &coinsPaid, &purchase, &goose, &happy}) {
        auto clip = clips.find(cue->clip);
        if (clip == clips.end() || !clip->second) continue;
        // A cue without a pitch step sounds the same at each repeat, so one pass is enough.
        // Otherwise steps 0 to WARMED_STEPS - 1 are prepared.
        for (int step = 0; step < (cue->pitchStep != 0 ? WARMED_STEPS : 1); ++step)
            clip->second->chunk(cue->pitch + cue->pitchStep * static_cast<float>(step));
    }
}

// Reports a misspelt pattern at creation; PlayCue skips such a pattern silently. An empty name
// means no vibration and is not an error.
void GameAudio::CheckHaptic(const Cue& cue, const char* field) {
    if (!cue.haptic.empty() && !Engine::HapticPatternFromName(cue.haptic))
        Engine::Log::Error(std::string("GameAudio.") + field + ": unknown haptic pattern \"" + cue.haptic + "\"");
}

const GameAudio::Cue& GameAudio::CueOf(Sound_e sound) const {
    switch (sound) {
        case Sound_e::Button: return button;
        case Sound_e::Drop: return drop;
        case Sound_e::PotionPop: return potionPop;
        case Sound_e::Star: return star;
        case Sound_e::IncomeTick: return incomeTick;
        case Sound_e::CoinsPaid: return coinsPaid;
        case Sound_e::Purchase: return purchase;
        case Sound_e::Goose: return goose;
        case Sound_e::Happy: return happy;
    }
    // Reached by a value outside the cases above, which then sounds like a button.
    return button;
}

void GameAudio::Play(Sound_e sound, Engine::Transform* at, int step) {
    if (const auto& self = Instance()) self->PlayCue(self->CueOf(sound), at, step);
}

void GameAudio::PlayCue(const Cue& cue, Engine::Transform* at, int step) {
    // Gives each repeat its own key, shared by the sound and the vibration: key tick at step 2
    // becomes tick2, while step 0 keeps tick.
    const std::string key = step > 0 ? cue.key + std::to_string(step) : cue.key;
    if (auto* sound = Sound(); sound && !cue.clip.empty()) {
        GameUtils::SoundEffectSetup setup;
        setup.volume = cue.volume;
        // The pitch moves evenly with the step: pitch 1 and pitchStep 0.1 give 1.3 at step 3.
        setup.pitch = cue.pitch + cue.pitchStep * static_cast<float>(step);
        setup.key = key;
        setup.delta = cue.delta;
        // The effect is tied to a place only when the caller passes a transform and the cue has a
        // positive distance.
        if (at && cue.spatialDistance > 0) {
            setup.spacialParent = Engine::Ref<Engine::Transform>(at);
            setup.spacialMaxDistance = cue.spatialDistance;
        }
        sound->PlayEffect(cue.clip, setup);
    }
    if (auto* vibration = Vibration(); vibration && !cue.haptic.empty())
        if (const auto pattern = Engine::HapticPatternFromName(cue.haptic)) vibration->Vibrate(*pattern, cue.delta, key);
}

void GameAudio::Stirring() {
    if (const auto& self = Instance()) self->StartStir();
}

void GameAudio::StopStirring() {
    if (const auto& self = Instance()) self->PauseStir();
}

void GameAudio::StartStir() {
    // Renewed before the early returns, so each call while the loop plays puts off its pause.
    _lastStir = Engine::Time::time();
    if (_stirPlaying || stir.clip.empty()) return;
    auto* sound = Sound();
    if (!sound || !sound->EffectsAllowed()) return;
    const std::string id = stir.clip + stir.key;
    // A source left from an earlier stir is resumed; a new loop is started only when there is
    // none. The id must be built as in PauseStir, clip followed by key.
    if (sound->EffectSource(id)) {
        sound->UnPauseEffect(id);
    } else {
        sound->PlayEffect(stir.clip, stir.volume, stir.pitch, true, stir.key, stir.delta);
        if (!sound->EffectSource(id)) return;  // the clip is missing (logged)
    }
    // Set only once a source exists, so a failed start is tried again at the next call.
    _stirPlaying = true;
}

void GameAudio::PauseStir() {
    if (!_stirPlaying) return;
    _stirPlaying = false;
    if (auto* sound = Sound()) sound->PauseEffect(stir.clip + stir.key);
}

void GameAudio::OnUpdate() {
    ISingleton::OnUpdate();
    // With a stirHold of 0.2 and the last call at 1.1, the loop pauses at the first update after
    // 1.3. Short gaps between calls therefore do not cut the sound.
    if (_stirPlaying && Engine::Time::time() - _lastStir > stirHold) PauseStir();
}

}  // namespace Kappora
