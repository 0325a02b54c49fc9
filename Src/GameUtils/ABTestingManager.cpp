/*
 * Draws a sample, stores it in Prefs and answers questions about it. GetPlayerSample is the way
 * in: its first call draws if nothing is stored, then keeps the name in _sample for later calls.
 * Names are compared in full form, so short names go through ConvertSample first.
 */
#include "GameUtils/ABTestingManager.h"

#include <algorithm>
#include <cctype>

#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Data/Prefs.h"
#include "Engine/Device/Application.h"
#include "GameUtils/KPManager.h"

namespace Kappora::GameUtils {
namespace {

std::string Trim(const std::string& text) {
    // The unsigned char parameter matters: std::isspace is undefined for negative char values.
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), isSpace);
    // The backward search stops at begin, so a text of blanks alone gives an empty string.
    auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), isSpace).base();
    return std::string(begin, end);
}

}  // namespace

ENGINE_REGISTER(ABTestingManager)
void ABTestingManager::Reflect(Engine::TypeBuilder<ABTestingManager>&) {}

void ABTestingManager::OnStart() {
    BaseManager::OnStart();
    Engine::Log::Info("[AB Testing] : " + GetPlayerSample());
}

int ABTestingManager::Version() const { return KPMANAGER && KPMANAGER->kpConfig ? KPMANAGER->kpConfig->ABVersion : 1; }

// With version 2, " red " becomes "2-red", or just "red" with allVersion.
std::string ABTestingManager::ConvertSample(const std::string& sample, bool allVersion) const {
    const std::string shortName = Trim(sample);
    return allVersion ? shortName : std::to_string(Version()) + "-" + shortName;
}

std::vector<std::string> ABTestingManager::GetABSamples() const {
    std::vector<std::string> samples;
    // Without configured samples there is no control either, and the empty draw that follows is
    // stored like any other.
    if (!KPMANAGER || !KPMANAGER->kpConfig || KPMANAGER->kpConfig->ABSamples.empty()) return samples;
    samples.push_back(ConvertSample("control"));
    for (const std::string& s : KPMANAGER->kpConfig->ABSamples) samples.push_back(ConvertSample(s));
    return samples;
}

void ABTestingManager::GenerateSample() {
    if (IsSample()) return;
    SetSample(ChooseSample(GetABSamples(), Engine::Random::Value()));
}

std::string ABTestingManager::ChooseSample(const std::vector<std::string>& samples, float r) {
    if (samples.empty()) return "";
    const float percent = 1.0f / static_cast<float>(samples.size());
    // With three samples each share is 1/3: a draw of 0.5 is not below 0.333 but is below 0.667,
    // so the second is chosen.
    for (size_t i = 0; i < samples.size(); ++i)
        if (r < percent * static_cast<float>(i + 1)) return samples[i];
    return "";
}

std::string ABTestingManager::GetPlayerSample() {
    if (_sample) return *_sample;
    GenerateSample();
    _sample = GetSample();
    // In debug builds a forced sample replaces the remembered name only; the stored draw stays as
    // it was.
    if (Engine::Application::isDebugBuild() && KPMANAGER && KPMANAGER->kpConfig && !KPMANAGER->kpConfig->ABForcedSample.empty())
        _sample = ConvertSample(KPMANAGER->kpConfig->ABForcedSample);
    return *_sample;
}

bool ABTestingManager::IsPlayerSample(const std::string& a) {
    // Keyed by the text as passed, so "red" and " red " are separate entries with the same answer.
    if (auto it = _results.find(a); it != _results.end()) return it->second;
    const bool result = GetPlayerSample() == ConvertSample(a);
    _results[a] = result;
    return result;
}

bool ABTestingManager::IsPlayerSampleContaine(const std::string& a) {
    const std::string sample = GetPlayerSample();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "1-control" fails it once the version is 2.
    return sample.rfind(std::to_string(Version()) + "-", 0) == 0 && sample.find(a) != std::string::npos;
}

bool ABTestingManager::IsSample() const { return Engine::Prefs::HasKey(PLAYER_SAMPLE); }

bool ABTestingManager::ABSamplesContain(const std::vector<std::string>& abSamples, const std::string& test) {
    return std::find(abSamples.begin(), abSamples.end(), test) != abSamples.end();
}

void ABTestingManager::SetSample(const std::optional<std::string>& sample) {
    // An empty optional deletes the key and allows a new draw, whereas "" is stored and counts as
    // a sample.
    if (sample) Engine::Prefs::SetString(PLAYER_SAMPLE, *sample);
    else Engine::Prefs::DeleteKey(PLAYER_SAMPLE);
}

std::string ABTestingManager::GetSample() const { return Engine::Prefs::GetString(PLAYER_SAMPLE, ""); }

}  // namespace Kappora::GameUtils
