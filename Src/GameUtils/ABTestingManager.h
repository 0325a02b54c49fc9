#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "GameUtils/BaseManager.h"

namespace Kappora::GameUtils {

// Assigns the player, once per install and for good, to one of the settings' A/B samples or to
// the control sample, with equal chances. Full sample names are the settings' ABVersion, "-"
// and the trimmed short name ("1-control").
class ABTestingManager : public BaseManager {
    ENGINE_OBJECT(ABTestingManager, BaseManager)

    inline static const std::string PLAYER_SAMPLE = "KP_PLAYER_SAMPLE";

    // The player's full sample name, "" when none; drawn and stored on first use.
    std::string GetPlayerSample();
    // The player's sample is the full name of the short name a (remembered per a).
    bool IsPlayerSample(const std::string& a);
    // The player's sample starts with the current version and "-" and contains a.
    bool IsPlayerSampleContaine(const std::string& a);
    // A sample is stored (even "").
    bool IsSample() const;
    static bool ABSamplesContain(const std::vector<std::string>& abSamples, const std::string& test);
    // The sample a draw r in [0, 1] falls on, each sample taking an equal share in order; "" for
    // no samples or r equal to 1.
    static std::string ChooseSample(const std::vector<std::string>& samples, float r);

protected:
    void OnStart() override;  // logs the sample, drawing it on a fresh install

private:
    void SetSample(const std::optional<std::string>& sample);
    std::string GetSample() const;
    std::string ConvertSample(const std::string& sample, bool allVersion = false) const;
    std::vector<std::string> GetABSamples() const;
    void GenerateSample();
    int Version() const;

    std::map<std::string, bool> _results;
    std::optional<std::string> _sample;
};

}  // namespace Kappora::GameUtils
