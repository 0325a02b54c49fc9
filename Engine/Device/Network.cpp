/*
 * Judges whether the device is connected. The native build copies the system's interface list into
 * plain records and passes them to Classify, which needs no system calls and can be run on made-up
 * lists; the browser build asks the page instead.
 */
#include "Engine/Device/Network.h"

#ifdef __EMSCRIPTEN__
#include "Engine/Device/Browser.h"
#else
#include <ifaddrs.h>
#include <net/if.h>
#endif

namespace Engine {
namespace {
bool IsCarrier(const std::string& name) {
    for (const char* prefix : {"wwan", "rmnet", "ppp", "ccmni"})
        if (name.starts_with(prefix)) return true;
    return false;
}
}  // namespace

NetworkReachability Network::Classify(const std::vector<Interface>& interfaces) {
    bool carrier = false;
    for (const Interface& i : interfaces) {
        if (!i.up || !i.running || i.loopback) continue;
        // Anything without a carrier prefix counts as local, so "tun0" does too. Returning at once
        // makes the order irrelevant: wwan0 then eth0, both usable, still gives local area.
        if (!IsCarrier(i.name)) return NetworkReachability::ReachableViaLocalAreaNetwork;
        carrier = true;
    }
    return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

NetworkReachability Network::reachability() {
#ifdef __EMSCRIPTEN__
    // A page sees no interfaces; the browser says whether it is online, not through what.
    return Browser::Online() ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
#else
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    std::vector<Interface> interfaces;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        const unsigned flags = a->ifa_flags;
        // The name is copied into a string here, because freeifaddrs below releases the original.
        // An interface with several addresses appears several times, which does not change the
        // verdict.
        interfaces.push_back({a->ifa_name, (flags & IFF_UP) != 0, (flags & IFF_RUNNING) != 0, (flags & IFF_LOOPBACK) != 0});
    }
    freeifaddrs(list);
    return Classify(interfaces);
#endif
}

}  // namespace Engine
