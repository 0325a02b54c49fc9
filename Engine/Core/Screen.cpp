/*
 * Keeps the process-wide screen size; Size treats each dimension separately, and a zero or
 * negative one leaves the old value.
 */
#include "Engine/Core/Screen.h"

namespace Engine {
namespace {
int screenWidth = 468;
int screenHeight = 1012;
}  // namespace

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }
void Screen::Size(int width, int height) {
    if (width > 0) screenWidth = width;
    if (height > 0) screenHeight = height;
}

}  // namespace Engine
