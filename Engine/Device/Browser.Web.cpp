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
    std::string query = text ? text : "";
    std::free(text);
    return query;
}

bool Browser::Online() {
    return EM_ASM_INT({ return (typeof navigator === 'undefined' || navigator.onLine !== false) ? 1 : 0; }) != 0;
}

bool Browser::OpenWindow(const std::string& url) {
    return EM_ASM_INT(
               {
                   try {
                       return window.open(UTF8ToString($0), '_blank', 'noopener') !== null ? 1 : 0;
                   } catch (e) {
                       return 0;
                   }
               },
               url.c_str()) != 0;
}

void Browser::ReportFirstFrame() {
    EM_ASM({ if (Module.potionshopFirstFrameMs === undefined) Module.potionshopFirstFrameMs = performance.now(); });
}

void Browser::ReportExit(int code) {
    std::printf("potionshop: exit %d\n", code);
    std::fflush(stdout);
    EM_ASM({ Module.potionshopExitCode = $0; if (Module.onPotionshopExit) Module.onPotionshopExit($0); }, code);
}

}  // namespace Engine
