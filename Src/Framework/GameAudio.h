#pragma once
#include <optional>
#include <string>

#include "Engine/Core/Type.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Sdk/Haptics.h"
#include "Framework/ISingleton.h"

namespace Kappora {

// What the game sounds and feels like: which clip, how loud, which haptic pattern, for each thing
// that happens in play, all authored on the scene's object. The game tells it what happened; it
// plays that through the services' sound and vibration managers, so the player's switches apply.
// It starts the music at its creation and plays a click for every button.
class GameAudio : public ISingleton<GameAudio> {
    ENGINE_OBJECT(GameAudio, ISingleton<GameAudio>)

    // One sound of the game: clip "" plays nothing, haptic "" vibrates nothing.
    struct Cue {
        std::string clip;
        float volume = 1.0f;
        float pitch = 1.0f;
        float pitchStep = 0.0f;   // added per step (the second star sounds higher than the first)
        std::string key;          // the throttling id's suffix; a step appends its number
        float delta = 0.03f;      // seconds of game time before the same id plays again
        float spatialDistance = 0;  // heard from where it happens, up to this far; 0: everywhere alike
        std::string haptic;       // "LightImpact", "Success", ... (a haptic pattern's name)
        static void Reflect(Engine::StructBuilder<Cue>& b);
    };
    static constexpr int WARMED_STEPS = 3;  // repeats of a rising cue prepared at load (three stars)
    enum class Sound_e { Button, Drop, PotionPop, Star, IncomeTick, CoinsPaid, Purchase, Goose, Happy };

    Cue button, drop, stir, potionPop, star, incomeTick, coinsPaid, purchase, goose, happy;
    std::string music;
    float musicVolume = 0.5f;
    float stirHold = 0.15f;  // seconds without a stirring move before the stirring loop pauses

    // Plays what happened, at a scene node when given; step numbers repeats (stars).
    static void Play(Sound_e sound, Engine::Transform* at = nullptr, int step = 0);
    // The spoon moved: the stirring loop sounds until the moves stop for stirHold seconds.
    static void Stirring();
    static void StopStirring();
    bool stirringHeard() const { return _stirPlaying; }

    const Cue& CueOf(Sound_e sound) const;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void PlayCue(const Cue& cue, Engine::Transform* at, int step);
    void WarmPitches();
    void StartStir();
    void PauseStir();
    static void CheckHaptic(const Cue& cue, const char* field);

    bool _stirPlaying = false;
    float _lastStir = 0;
};

}  // namespace Kappora
