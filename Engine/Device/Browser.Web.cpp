/*
 * Bridges the engine to the web page through inline JavaScript. Numbers and pointers cross as
 * integers, while text crosses as UTF-8 in the program's own memory, so whoever receives an
 * allocated buffer has to free it. Some calls ask the page something at once; others leave values
 * or functions on Module, or a listener on the document, that the page uses later.
 */
#include "Engine/Device/Browser.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

namespace Engine {

std::string Browser::Query() {
    char* text = reinterpret_cast<char*>(EM_ASM_INT({
        const query = (typeof location !== "undefined" ? location.search : "");
        const size = lengthBytesUTF8(query) + 1;
        const out = _malloc(size);
        stringToUTF8(query, out, size);
        return out;
    }));
    // The script allocated this buffer with _malloc, so it is copied into a string and then
    // released here.
    std::string query = text ? text : "";
    std::free(text);
    return query;
}

bool Browser::Online() {
    // Only an explicit false counts as offline; a missing navigator or property counts as online.
    return EM_ASM_INT({ return (typeof navigator === 'undefined' || navigator.onLine !== false) ? 1 : 0; }) != 0;
}

bool Browser::OpenWindow(const std::string& url) {
    return EM_ASM_INT(
               {
                   // Not with the "noopener" feature: window.open then returns null even when it
                   // opened, which would hide a blocked pop-up. The new window is cut from this
                   // page at once instead, before it has loaded anything.
                   try {
                       const opened = window.open(UTF8ToString($0), '_blank');
                       if (!opened) return 0;
                       opened.opener = null;
                       return 1;
                   } catch (e) {
                       return 0;
                   }
               },
               url.c_str()) != 0;
}

void Browser::ReportFirstFrame() {
    // The first call sets the time and later calls leave it alone.
    EM_ASM({ if (Module.potionshopFirstFrameMs === undefined) Module.potionshopFirstFrameMs = performance.now(); });
}

void Browser::ReportExit(int code) {
    std::printf("potionshop: exit %d\n", code);
    std::fflush(stdout);
    // The exit code is stored before the optional hook runs, so the hook can already read it from
    // Module.
    EM_ASM({ Module.potionshopExitCode = $0; if (Module.onPotionshopExit) Module.onPotionshopExit($0); }, code);
}

void Browser::OnHidden(void (*hidden)()) {
    EM_ASM(
        {
            const hidden = $0;
            document.addEventListener('visibilitychange', function() {
                // The event also fires when the page is shown again, hence the test. 'v' is the
                // signature of a function without arguments or result, and the pointer must stay
                // callable as long as the listener exists.
                if (document.hidden) dynCall('v', hidden, []);
            });
        },
        hidden);
}

void Browser::ExposeReaders(const char* (*state)(), const char* (*locate)(const char* name)) {
    EM_ASM(
        {
            const state = $0;
            const locate = $1;
            Module.potionshopState = function() { return JSON.parse(UTF8ToString(dynCall('i', state, []))); };
            Module.potionshopLocate = function(name) {
                const size = lengthBytesUTF8(String(name)) + 1;
                const text = _malloc(size);
                stringToUTF8(String(name), text, size);
                try {
                    // 'ii' means one integer argument and an integer result, here both pointers.
                    // Parsing builds a separate JavaScript value, and finally frees the name even
                    // when parsing throws.
                    return JSON.parse(UTF8ToString(dynCall('ii', locate, [text])));
                } finally {
                    _free(text);
                }
            };
        },
        state, locate);
}

}  // namespace Engine
