# Fresh machine: `make play` or `make test` install, configure and build first.
JOBS ?= $(shell nproc)
PRESET ?= release

.PHONY: setup configure build play test test-asan bench clean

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

clean:
	rm -rf build
