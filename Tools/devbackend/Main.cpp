// The development backend: serves the game's backend endpoints on 127.0.0.1 and stores what arrives
// into one SQLite file.
#include <signal.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "Tools/devbackend/BackendServer.h"
#include "Tools/devbackend/BackendStore.h"
#include "Tools/devbackend/Seed.h"

namespace {

constexpr int DEFAULT_PORT = 8787;
const char* const USAGE =
    "usage: devbackend --store FILE [--port N] [--media DIR] [--seed FILE] [--quiet]\n"
    "  --store FILE  the SQLite file the sessions and counts are stored in (created when missing)\n"
    "  --port N      the port on 127.0.0.1 (default 8787; 0 picks a free one)\n"
    "  --media DIR   the folder served at /media/ (default: the media folder beside the sources)\n"
    "  --seed FILE   cross-promotion and settings records put into the store at start\n"
    "                (default: seed.json beside the sources)\n"
    "  --quiet       no line per request\n";

// Returns 2, so a caller can tell a bad command line from the 1 that main returns when the store,
// the seed, the port or the server fails.
int Usage(const std::string& why) {
    std::cerr << "devbackend: " << why << "\n" << USAGE;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string storeFile;
    // The macro must expand to a string literal, because it is joined to the path at compile time.
    // Both defaults therefore point into the source tree the program was built from.
    std::string media = POTIONSHOP_SOURCE_DIR "/Tools/devbackend/media";
    std::string seed = POTIONSHOP_SOURCE_DIR "/Tools/devbackend/seed.json";
    int port = DEFAULT_PORT;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--quiet") {
            quiet = true;
            continue;
        }
        if (option == "--help") {
            std::cout << USAGE;
            return 0;
        }
        // The options that take no value are handled above this check, since from here on the next
        // argument is consumed as the value. A new flag without a value belongs above it too.
        if (i + 1 >= argc) return Usage(option + " needs a value");
        const std::string value = argv[++i];
        if (option == "--store") {
            storeFile = value;
        } else if (option == "--media") {
            media = value;
        } else if (option == "--seed") {
            seed = value;
        } else if (option == "--port") {
            // from_chars stops at the first character that is no digit, so the end has to be
            // compared as well: "80a" parses as 80 but leaves "a" over and is refused. An empty
            // value or one too large for an int sets ec, while -1 and 70000 parse and fail the
            // range test.
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (ec != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535)
                return Usage("--port takes a port number from 0 to 65535, not \"" + value + "\"");
        } else {
            return Usage("unknown option " + option);
        }
    }
    if (storeFile.empty()) return Usage("--store FILE is required");

    std::string why;
    auto store = DevBackend::BackendStore::Open(storeFile, &why);
    if (!store) {
        std::cerr << "devbackend: " << why << "\n";
        return 1;
    }
    // The seed is loaded at every start and before the port is bound, so no request can arrive
    // while the records are still being put in.
    if (!DevBackend::LoadSeed(seed, *store, &why)) {
        std::cerr << "devbackend: seed " << why << "\n";
        return 1;
    }

    // SIGINT and SIGTERM stop the server through one waiting thread; every other thread blocks them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits the signal mask of the thread that creates it, so this has to come
    // before the server and the stopper exist. A thread started earlier could take the signal and
    // end the process without Stop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    DevBackend::BackendServer::Options options;
    options.mediaFolder = media;
    if (!quiet) options.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    // The server is given the store by reference. It is declared after the store, so it is
    // destroyed first.
    DevBackend::BackendServer server(*store, options);
    const int bound = server.Bind(port);
    if (bound < 0) {
        std::cerr << "devbackend: cannot listen on 127.0.0.1:" << port << " (is it in use?)\n";
        return 1;
    }
    // std::endl flushes the line, so a program that reads this output through a pipe gets the
    // address before Run takes over the main thread.
    std::cout << "Potion Shop development backend on " << server.baseUrl() << "/ storing into " << storeFile
              << std::endl;

    // Tells the stopper why it woke: false means a real signal asked for a stop, true means Run
    // has already returned and there is nothing left to stop. It is atomic because two threads use
    // it.
    std::atomic<bool> ended{false};
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (ended) return;
        // A signal that comes while the server is still starting stops it once it runs.
        for (int i = 0; i < 500 && !server.running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        server.Stop();
    });
    const bool served = server.Run();
    // Must be set before the signal is sent, otherwise the woken thread would go on to wait for a
    // running server and call Stop. The join then has to finish before the locals that the thread
    // captured by reference go away.
    ended = true;
    pthread_kill(stopper.native_handle(), SIGTERM);  // wakes the waiting thread when the server ended by itself
    stopper.join();
    return served ? 0 : 1;
}
