# The two commands of the README: `make run` starts the game, `make test` builds and runs every test.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
TSAN_BUILD ?= build-tsan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test build deps build-sanitize build-fuzz test-sanitize build-tsan test-tsan clean

# The sanitizer tree (the unit tests and the fuzz targets over one engine compile) needs clang's
# libFuzzer.
SANITIZE_CC ?= clang
SANITIZE_CXX ?= clang++

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Without a display (neither X11 nor Wayland) the game plays its headless match.
run: build
	cd $(BUILD)/run && ./vl2 $(if $(DISPLAY)$(WAYLAND_DISPLAY),,-headless)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 1200

$(SANITIZE_BUILD)/build.ninja: | deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DVL2_SANITIZE=ON -DCMAKE_C_COMPILER=$(SANITIZE_CC) \
		-DCMAKE_CXX_COMPILER=$(SANITIZE_CXX) $(CMAKE_FLAGS)

build-sanitize: deps $(SANITIZE_BUILD)/build.ninja
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

# Only the fuzz targets of the sanitizer tree (cmake/VL2Fuzz.cmake).
build-fuzz: deps $(SANITIZE_BUILD)/build.ninja
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target vl2_fuzz_targets

test-sanitize: build-sanitize
	# The planner's strength matches play 40 games each: under the sanitizers on a loaded machine
	# one of them takes beyond twenty minutes.
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 3000

$(TSAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DVL2_TSAN=ON $(CMAKE_FLAGS)

# The thread sanitizer's tree: the engine and the unit tests that run threads (tests/CMakeLists.txt).
build-tsan: deps $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS)

test-tsan: build-tsan
	cd $(TSAN_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 3000

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD)
