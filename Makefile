# Fresh machine: `make play` or `make test` install, configure and build first.
JOBS ?= $(shell nproc)
PRESET ?= release

.PHONY: setup configure build play test test-asan bench fuzz fuzz-run soak clean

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

clean:
	rm -rf build
