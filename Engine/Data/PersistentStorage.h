#pragma once

namespace Engine {

// The device storage under the data directory. On the desktop files are written to the disk as
// they are written. In the browser the data directory is a copy in memory of the page's
// persistent storage (IndexedDB), filled before the program starts; Flush writes it back.
class PersistentStorage {
public:
    // Starts writing what changed to the device's storage; returns at once. A flush asked for while
    // one is running follows it.
    static void Flush();
    // Flushes still running or waiting.
    static int pending();
};

}  // namespace Engine
