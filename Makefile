# Fresh machine: `make play` or `make test` install, configure and build first.
JOBS ?= $(shell nproc)
PRESET ?= release

.PHONY: setup configure build play test test-asan bench fuzz fuzz-run soak clean web serve-web test-web

setup:
	./scripts/setup

build/$(PRESET)/build.ninja: | setup
	cmake --preset $(PRESET)

build: setup build/$(PRESET)/build.ninja
	cmake --build --preset $(PRESET) -j $(JOBS)

play: build
	./scripts/play build/$(PRESET)/bladebloom

test: build
	ctest --preset $(PRESET) -j $(JOBS)

test-asan:
	$(MAKE) test PRESET=asan

bench: build
	for b in build/$(PRESET)/bench_*; do $$b; done

# libFuzzer targets (clang-14, address and undefined sanitizers) under build/fuzz.
fuzz: setup
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

# Runs every fuzz target for FUZZ_SECONDS (default ten minutes) at once; see scripts/fuzz.
FUZZ_SECONDS ?= 600
fuzz-run: fuzz
	./scripts/fuzz build/fuzz $(FUZZ_SECONDS)

# An hour of game time under the sanitizers with the autoplay bot; see scripts/soak.
SOAK_MINUTES ?= 60
soak:
	$(MAKE) build PRESET=asan
	./scripts/soak build/asan $(SOAK_MINUTES)

# The browser build in build/web/ (the wasm libraries are built once, under build/web-deps/).
web:
	./scripts/setup-web
	./scripts/build-web-deps
	NODE_PATH=/usr/share/nodejs cmake --preset web
	NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS) --target bladebloom bladebloom_page
	./scripts/pack-web build/web-cmake/page build/web

# Serves build/web/ to this machine and the local network (a phone can open the address).
WEB_PORT ?= 8642
serve-web: web
	./scripts/serve-web build/web $(WEB_PORT)

# The browser build's tests; needs the desktop build for its saved-game comparison.
test-web: build web
	NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS) --target bladebloom_tests
	./scripts/test-web

clean:
	rm -rf build
