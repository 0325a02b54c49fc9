#pragma once

namespace Engine {

// The size of the drawable screen in pixels (the window's drawable size, or the virtual screen of
// a headless run). The reference screen the game is designed for is 1248 x 2688 portrait.
class Screen {
public:
    static constexpr int ReferenceWidth = 1248;
    static constexpr int ReferenceHeight = 2688;

    static int width();
    static int height();
    static void Size(int width, int height);
};

}  // namespace Engine
