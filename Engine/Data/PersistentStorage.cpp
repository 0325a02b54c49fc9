#include "Engine/Data/PersistentStorage.h"

namespace Engine {

// Files on the desktop are the device's storage itself: nothing to write back.
void PersistentStorage::Flush() {}
int PersistentStorage::pending() { return 0; }

}  // namespace Engine
