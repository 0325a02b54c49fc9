#pragma once
#include <string>

namespace Engine {

// Facts about this build of the game, and the door to the system browser.
class Application {
public:
    static std::string version();      // from the build, "1.0.0"
    static std::string identifier();   // "com.kappora.potionshop"
    static std::string productName();  // "Potion Shop"
    static bool isDebugBuild();

    // Opens an http:// or https:// link in the system browser (xdg-open, started directly with
    // the link as its only argument, never through a shell). False for a refused link or when
    // the browser cannot be started.
    static bool OpenURL(const std::string& url);
    // Whether OpenURL accepts a link: http:// or https:// with a host, printable ASCII only (no
    // spaces, no control characters).
    static bool IsOpenableURL(const std::string& url);
    // The program OpenURL starts ("xdg-open"); tests replace it with a recorder.
    static void urlOpener(std::string program);
};

}  // namespace Engine
