#include "Engine/Data/PersistentStorage.h"

#include <emscripten.h>

namespace Engine {

// The page mounts IDBFS on the data directory and loads it before main runs (Tools/web/pre.js);
// Module.potionshopFlush (also there) runs one FS.syncfs at a time and chains a request that
// arrives while one runs, so every commit reaches IndexedDB in order.
void PersistentStorage::Flush() {
    EM_ASM({ if (Module.potionshopFlush) Module.potionshopFlush(); });
}

int PersistentStorage::pending() {
    return EM_ASM_INT({ return Module.potionshopFlushesPending ? Module.potionshopFlushesPending() : 0; });
}

}  // namespace Engine
