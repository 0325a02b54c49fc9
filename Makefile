# The two commands of the project: `make play` builds and starts the game, `make test` builds and
# runs every test (with address and undefined-behaviour sanitizers). Both install missing packages.
# `make backend` builds and starts the development backend on 127.0.0.1:8787, storing into STORE.
JOBS ?= $(shell nproc)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
PLAY_DIR := build/release
TEST_DIR := build/test
ARGS ?=
STORE ?= build/devbackend.sqlite
BACKEND_PORT := 8787

.PHONY: play test bench backend web deps configure-play build-play build-test clean

deps:
	@Tools/install-deps.sh

configure-play: deps
	@cmake -S . -B $(PLAY_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOTIONSHOP_TESTS=OFF >/dev/null

build-play: configure-play
	@cmake --build $(PLAY_DIR) -j $(JOBS) --target potionshop

play: build-play
	$(PLAY_DIR)/Src/potionshop $(ARGS)

backend: configure-play
	@cmake --build $(PLAY_DIR) -j $(JOBS) --target devbackend
	$(PLAY_DIR)/Tools/devbackend/devbackend --port $(BACKEND_PORT) --store $(STORE)

build-test: deps
	@cmake -S . -B $(TEST_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DPOTIONSHOP_SANITIZE=ON >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)

# The suite includes the browser build's end-to-end test, so the browser version is built first.
test: build-test web
	@Tools/web/test-deps.sh
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

# The browser version in build/web (serve that folder over HTTP and open it).
web:
	@JOBS=$(JOBS) Tools/web/build.sh

bench: deps
	@cmake -S . -B build/bench $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DPOTIONSHOP_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@for b in build/bench/Bench/bench_*; do $$b; done

clean:
	rm -rf build
