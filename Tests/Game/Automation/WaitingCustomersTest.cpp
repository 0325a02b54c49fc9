// Customers waiting at the counter in the shipped game sway from side to side and breathe, at
// any frame rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Automation/HeadlessGame.h"
#include "Customers/Client.h"
#include "Customers/ClientHandler.h"
#include "Engine/Animation/Animator.h"
#include "Framework/Game.h"
#include "Framework/Map.h"

namespace Kappora {
namespace {

// Measures the idle movement of a customer at the counter at 30 and 144 Hz. Waiting returns the
// current customer only while its animator is in the Idle state, and null if any link on the way
// is absent. The test steps until one appears, then records the extremes of its rig's tilt and
// height.
Client* Waiting() {
    const auto& game = KPBehaviour::GAME;
    if (!game || !game->map() || !game->map()->clientHandler()) return nullptr;
    Client* client = game->map()->clientHandler()->current().get();
    return client && client->animator() && client->animator()->currentStateName() == "Idle" ? client : nullptr;
}

TEST(WaitingCustomers, SwayAndBreatheAtAnyFrameRate) {
    for (const double dt : {1.0 / 30, 1.0 / 144}) {
        SCOPED_TRACE("frame time " + std::to_string(dt));
        HeadlessGame game;
        // The frame cap is scaled by dt to allow about 40 seconds at either rate: some 1200 frames
        // at 30 Hz, 5760 at 144 Hz.
        game.StepUntil([] { return Waiting() != nullptr; }, static_cast<int>(40 / dt), [dt] { return dt; });
        Client* client = Waiting();
        ASSERT_TRUE(client) << "no customer came to wait at the counter";
        Engine::Transform* rig = client->animator()->transform().Find("Rig");
        ASSERT_TRUE(rig);
        float leanLeft = 0, leanRight = 0, low = 1e9f, high = -1e9f;
        // Sampling covers up to four seconds and ends early if the customer leaves Idle or another
        // takes its place.
        for (double t = 0; t < 4 && Waiting() == client; t += dt) {
            game.runtime().Step(dt);
            // DeltaAngle gives a signed angle, so a z of 358 degrees counts as a lean of -2 rather
            // than a huge one the other way.
            const float lean = Engine::Math::DeltaAngle(0, rig->localEulerAngles().z);
            leanLeft = std::min(leanLeft, lean);
            leanRight = std::max(leanRight, lean);
            low = std::min(low, rig->localPosition().y);
            high = std::max(high, rig->localPosition().y);
        }
        EXPECT_LE(leanLeft, -2.0f);
        EXPECT_GE(leanRight, 2.0f);
        EXPECT_GE(high - low, 0.025f) << "breathing";
    }
}

}  // namespace
}  // namespace Kappora
