#pragma once
#include <string>
#include <vector>

namespace Engine {

enum class NetworkReachability { NotReachable, ReachableViaLocalAreaNetwork, ReachableViaCarrierDataNetwork };

// Whether the device has a network: a non-loopback interface that is up and running.
class Network {
public:
    struct Interface {
        std::string name;
        bool up = false;
        bool running = false;
        bool loopback = false;
    };

    static NetworkReachability reachability();
    // The verdict for a list of interfaces (those of getifaddrs): any usable local-area one wins;
    // otherwise a usable mobile-broadband one (wwan*, rmnet*, ppp*, ccmni*) means carrier data.
    static NetworkReachability Classify(const std::vector<Interface>& interfaces);
};

}  // namespace Engine
