/*
 * Queues callbacks and answers them together in OnEarlyUpdate, with one Answer built from the
 * identifier held at that moment.
 */
#include "Engine/Device/AdvertisingIdentifier.h"

namespace Engine {
namespace {

std::string& SuppliedIdentifier() {
    static std::string identifier;
    return identifier;
}

}  // namespace

void AdvertisingIdentifier::Request(Callback callback) {
    if (callback) _waiting.push_back(std::move(callback));
}

void AdvertisingIdentifier::Supply(std::string identifier) { SuppliedIdentifier() = std::move(identifier); }

const std::string& AdvertisingIdentifier::Supplied() { return SuppliedIdentifier(); }

void AdvertisingIdentifier::OnEarlyUpdate() {
    if (_waiting.empty()) return;
    Answer answer;
    answer.identifier = Supplied();
    answer.trackingEnabled = !answer.identifier.empty();
    if (answer.identifier.empty()) answer.error = "no advertising identifier on this device";
    // The queue is moved out first so that a callback may call Request: its entry waits for the
    // next update instead of growing the vector being looped over.
    auto waiting = std::move(_waiting);
    _waiting.clear();
    for (auto& callback : waiting) callback(answer);
}

}  // namespace Engine
