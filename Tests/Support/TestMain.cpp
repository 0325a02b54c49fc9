// The entry point of every test program: the test environment first, then GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>

// ASan tracks the dynamic thread-local blocks of each thread so that the leak check can scan them;
// it misreads those of libraries loaded with dlopen (the GL driver) and the leak check then crashes
// at exit. The blocks of the libraries we link are static and are still scanned.
#define POTIONSHOP_TEST_ASAN_OPTIONS "intercept_tls_get_addr=0"
extern "C" const char* __asan_default_options() { return POTIONSHOP_TEST_ASAN_OPTIONS; }

int main(int argc, char** argv) {
    // Headless and silent, for this program and for the game and backend programs it starts; a
    // value already set by whoever runs the tests is kept.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ASAN_OPTIONS", POTIONSHOP_TEST_ASAN_OPTIONS, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
