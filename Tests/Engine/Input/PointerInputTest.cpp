/*
 * Injects pointer events into a real runtime and compares what the pointer service and the pan
 * gestures report with expected sequences. Events wait in a queue until a frame is stepped, so
 * which sends stand between two Frame calls decides what is handled together. During that step the
 * UI router, if one is set, gets first say on a press, and the gestures then send their updates to
 * the Recorder. Where both helpers are used, the Fixture is declared first, so its runtime exists
 * before the gesture's object is created and is destroyed after the Recorder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Input/PanGesture.h"
#include "Engine/Input/PointerInput.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"

using namespace Engine;
using Kind = PointerEvent::Kind;

namespace {

// States are kept as words so that a failed comparison prints a readable sequence. The fallback is
// reached only by a value outside the listed states.
const char* Name(GestureState s) {
    switch (s) {
        case GestureState::Possible: return "Possible";
        case GestureState::Began: return "Began";
        case GestureState::Executing: return "Executing";
        case GestureState::Ended: return "Ended";
        case GestureState::EndPending: return "EndPending";
        case GestureState::Failed: return "Failed";
    }
    return "?";
}

// A gesture on its own object that writes down every update it sends.
struct Recorder {
    PanGesture* gesture = GameObject::Create("Gesture")->AddComponent<PanGesture>();
    std::vector<std::string> states;
    Vector2 deltaSum{0, 0};
    Recorder() {
        // The listener holds this Recorder's address, so a Recorder must stay where it was built:
        // a copy would leave the updates going to the original.
        gesture->stateUpdated.AddListener([this](PanGesture& g) {
            states.push_back(Name(g.state()));
            deltaSum += g.delta();
        });
    }
};

struct Fixture {
    Runtime runtime;
    // Bound from the member above, so runtime has to stay declared before it.
    PointerInput& input = runtime.Service<PointerInput>();
    void Send(Kind kind, float x, float y, int id = 0) { input.Inject({kind, {x, y}, id}); }
    void Frame() { runtime.Step(1.0 / 60); }
};

TEST(PointerEvent, WindowCoordinatesAreTurnedToABottomLeftOrigin) {
    const struct {
        float x, y;
        int height;
        Vector2 expected;
    } cases[] = {{0, 0, 800, {0, 800}}, {10, 800, 800, {10, 0}}, {300, 200, 2688, {300, 2488}}};
    for (const auto& c : cases) {
        const PointerEvent e = PointerEvent::FromWindow(Kind::Down, c.x, c.y, c.height, 2);
        EXPECT_EQ(e.position, c.expected);
        EXPECT_EQ(e.kind, Kind::Down);
        EXPECT_EQ(e.pointerId, 2);
    }
}

TEST(PanGesture, BeginsAtTheFirstMoveExecutesOnEachFurtherMoveAndEndsAtRelease) {
    Fixture f;
    Recorder r;
    f.Frame();
    f.Send(Kind::Down, 100, 100);
    f.Frame();
    EXPECT_TRUE(r.states.empty());
    EXPECT_EQ(r.gesture->state(), GestureState::Possible);
    f.Send(Kind::Move, 103, 96);
    f.Frame();
    EXPECT_EQ(r.gesture->state(), GestureState::Began);
    EXPECT_EQ(r.gesture->delta(), Vector2(3, -4));
    f.Send(Kind::Move, 110, 90);
    f.Frame();
    EXPECT_EQ(r.gesture->delta(), Vector2(7, -6));
    // Move and release share a frame yet give two updates, which together must add (21, 5): (3,
    // -4) + (7, -6) + (21, 5) = (31, -5).
    f.Send(Kind::Move, 130, 95);
    f.Send(Kind::Up, 131, 95);
    f.Frame();
    EXPECT_EQ(r.states, (std::vector<std::string>{"Began", "Executing", "Executing", "Ended"}));
    EXPECT_EQ(r.deltaSum, Vector2(31, -5));  // the movements add up to the whole drag
    EXPECT_EQ(r.gesture->focus(), Vector2(131, 95));
    // Ended stays readable until the next step, which returns the gesture to Possible and clears
    // its delta.
    f.Frame();
    EXPECT_EQ(r.gesture->state(), GestureState::Possible);
    EXPECT_EQ(r.gesture->delta(), Vector2(0, 0));
}

TEST(PanGesture, MovesOfOneFrameMakeOneUpdateAndAPressWithoutMovementFails) {
    Fixture f;
    Recorder r;
    f.Send(Kind::Down, 0, 0);
    f.Send(Kind::Move, 5, 0);
    f.Send(Kind::Move, 9, 2);
    f.Frame();
    EXPECT_EQ(r.states, (std::vector<std::string>{"Began"}));
    // Measured from the press at (0, 0) to the last move, not from the move before it.
    EXPECT_EQ(r.gesture->delta(), Vector2(9, 2));
    // A second press in the frame of the release forces the return to Possible in between, so the
    // new press starts from a fresh state.
    f.Send(Kind::Up, 9, 2);
    f.Send(Kind::Down, 50, 50);
    f.Send(Kind::Up, 50, 50);
    f.Frame();
    EXPECT_EQ(r.states, (std::vector<std::string>{"Began", "Ended", "Possible", "Failed"}));
}

TEST(PanGesture, APressTakenByTheUiNeverReachesTheGesture) {
    Fixture f;
    Recorder r;
    std::vector<Kind> ui;
    // The UI takes presses in the lower half of the screen.
    f.input.SetUiRouter([&](const PointerEvent& e) {
        ui.push_back(e.kind);
        return e.position.y < 500;
    });
    f.Send(Kind::Down, 100, 100);
    // The router returns false for y = 900, but the owner was settled at the press, so the gesture
    // still gets nothing.
    f.Send(Kind::Move, 100, 900);
    f.Frame();
    EXPECT_TRUE(f.input.pressTakenByUi());
    f.Send(Kind::Up, 100, 900);
    f.Frame();
    EXPECT_TRUE(r.states.empty());
    EXPECT_EQ(ui, (std::vector<Kind>{Kind::Down, Kind::Move, Kind::Up}));
    // A press the UI refuses drives the gesture, and its moves are not offered to the UI.
    f.Send(Kind::Down, 100, 700);
    f.Send(Kind::Move, 100, 100);
    f.Send(Kind::Up, 100, 100);
    f.Frame();
    EXPECT_EQ(r.states, (std::vector<std::string>{"Began", "Ended"}));
    // Three events of the first press plus the refused Down.
    EXPECT_EQ(ui.size(), 4u);
}

TEST(PanGesture, EveryEnabledGestureSeesTheSamePressAndADisabledOneNone) {
    Fixture f;
    Recorder look, stir, off;
    off.gesture->enabled(false);
    f.Send(Kind::Down, 10, 10);
    f.Send(Kind::Move, 20, 30);
    f.Frame();
    EXPECT_EQ(look.states, (std::vector<std::string>{"Began"}));
    EXPECT_EQ(stir.states, look.states);
    EXPECT_TRUE(off.states.empty());
    // Reset drops the press in progress for that gesture only.
    stir.gesture->Reset();
    // After Reset the gesture ignores moves and releases until another Down, and Reset itself
    // sends no update.
    f.Send(Kind::Move, 25, 30);
    f.Send(Kind::Up, 25, 30);
    f.Frame();
    EXPECT_EQ(look.states, (std::vector<std::string>{"Began", "Executing", "Ended"}));
    EXPECT_EQ(stir.states, (std::vector<std::string>{"Began"}));
}

TEST(PanGesture, AMinimumDistanceDelaysTheBeginning) {
    Fixture f;
    Recorder r;
    r.gesture->minimumDistance(10);
    f.Send(Kind::Down, 0, 0);
    f.Frame();
    f.Send(Kind::Move, 6, 0);
    f.Frame();
    EXPECT_TRUE(r.states.empty());
    // The distance is taken straight from the press: (6, 0) is 6 and too short, (6, 8) is exactly
    // 10 and enough. The first delta then covers the whole way, including the part held back.
    f.Send(Kind::Move, 6, 8);
    f.Frame();
    EXPECT_EQ(r.states, (std::vector<std::string>{"Began"}));
    EXPECT_EQ(r.gesture->delta(), Vector2(6, 8));
}

TEST(PanGesture, APauseEndsTheDragInProgress) {
    Fixture f;
    Recorder r;
    f.Send(Kind::Down, 10, 10);
    f.Send(Kind::Move, 40, 10);
    f.Frame();
    f.runtime.Pause(true);
    // Resumed before the next step, so the pause alone has to end the press; no frame runs while
    // paused.
    f.runtime.Pause(false);
    f.Frame();
    EXPECT_EQ(r.states, (std::vector<std::string>{"Began", "Ended"}));
    EXPECT_FALSE(f.input.isPressed());
    f.Send(Kind::Up, 40, 10);  // the late release of the window changes nothing
    f.Frame();
    EXPECT_EQ(r.states.size(), 3u);  // only the return to Possible
}

TEST(PointerInput, ReportsPressesOfTheFrameTheyAreDispatchedIn) {
    Fixture f;
    f.Send(Kind::Down, 4, 5);
    EXPECT_FALSE(f.input.isPressed());  // queued until the next frame
    f.Frame();
    EXPECT_TRUE(f.input.isPressed());
    EXPECT_TRUE(f.input.pressedThisFrame());
    EXPECT_EQ(f.input.position(), Vector2(4, 5));
    f.Send(Kind::Up, 6, 7);
    f.Frame();
    EXPECT_FALSE(f.input.isPressed());
    EXPECT_FALSE(f.input.pressedThisFrame());
    EXPECT_TRUE(f.input.releasedThisFrame());
    // A frame without events clears the flag, so a release is reported for one frame only.
    f.Frame();
    EXPECT_FALSE(f.input.releasedThisFrame());
}

}  // namespace
