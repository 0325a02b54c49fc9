#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Engine/Scene/System.h"

namespace Engine {

// The device's advertising identifier, asked asynchronously as a phone's system does: the answer
// comes in a later frame, never inside the call that asks. A desktop has no advertising
// identifier, so the answer is "" (with tracking off) unless one was supplied for this run.
class AdvertisingIdentifier : public System {
public:
    struct Answer {
        std::string identifier;
        bool trackingEnabled = false;
        std::string error;
    };
    using Callback = std::function<void(const Answer&)>;

    // The callback runs at the start of the next frame.
    void Request(Callback callback);

    // The identifier this process answers with ("" for none): the program's --advertising-id,
    // or a test's own.
    static void Supply(std::string identifier);
    static const std::string& Supplied();

    void OnEarlyUpdate() override;

private:
    std::vector<Callback> _waiting;
};

}  // namespace Engine
