# The two commands of the project: `make play` builds and starts the game, `make test` builds and
# runs every test (with address and undefined-behaviour sanitizers). Both install missing packages.
JOBS ?= $(shell nproc)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
PLAY_DIR := build/release
TEST_DIR := build/test
ARGS ?=

.PHONY: play test bench deps build-play build-test clean

deps:
	@Tools/install-deps.sh

build-play: deps
	@cmake -S . -B $(PLAY_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOTIONSHOP_TESTS=OFF >/dev/null
	@cmake --build $(PLAY_DIR) -j $(JOBS) --target potionshop

play: build-play
	$(PLAY_DIR)/Src/potionshop $(ARGS)

build-test: deps
	@cmake -S . -B $(TEST_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DPOTIONSHOP_SANITIZE=ON >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)

test: build-test
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B build/bench $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DPOTIONSHOP_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@for b in build/bench/Bench/bench_*; do $$b; done

clean:
	rm -rf build
