#pragma once
#include <string>

namespace Engine {

// What the page around the browser build gives the engine. Only the browser build has it.
class Browser {
public:
    // The query of the page's address ("?autoplay=2&seed=7"; "" when it has none).
    static std::string Query();
    // navigator.onLine: whether the browser believes it has a network.
    static bool Online();
    // Opens the link in a new tab or window (window.open, its opener cut so that it cannot reach
    // this page); false when the browser blocked it.
    static bool OpenWindow(const std::string& url);
    // Tells the page that the first frame is drawn (Module.potionshopFirstFrameMs: the time since
    // the page was opened, in milliseconds).
    static void ReportFirstFrame();
    // Tells the page that the run ended with this exit code (Module.potionshopExitCode, and a
    // "potionshop: exit N" line on the console).
    static void ReportExit(int code);
    // Calls hidden() as soon as the page is hidden (after SDL's own handler of the change, which
    // was registered before). A hidden page gets no animation frames.
    static void OnHidden(void (*hidden)());
    // Lets the page read the running game, for its tests and tools; nothing there changes it.
    // Module.potionshopState() returns state() parsed (a JSON object, as --dump-state writes);
    // Module.potionshopLocate(name) returns locate(name) parsed: the canvas pixel (origin top-left)
    // a tap on the visible button of that name lands on, or null. Both return JSON text that stays
    // valid until their next call.
    static void ExposeReaders(const char* (*state)(), const char* (*locate)(const char* name));
};

}  // namespace Engine
