# The two commands of the README: `make demo` runs the main job, `make test` runs the tests.
# Both install what they need first (scripts/setup), then configure, build and run.
PRESET ?= dev
JOBS ?= $(shell nproc)

.PHONY: setup configure build demo qt-demo test asan lint bench fuzz package clean

setup:
	@scripts/setup

configure: setup
	cmake --preset $(PRESET) >/dev/null

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

# The demo builds only what it runs: the mkvorn tool and its libraries.
demo: configure
	cmake --build --preset $(PRESET) -j $(JOBS) --target mkvorn_tool
	scripts/demo build/$(PRESET)

# Without a display the demo says so and how to draw the window into a picture instead.
qt-demo: configure
	cmake --build --preset $(PRESET) -j $(JOBS) --target mkvorn-qt-demo
	build/$(PRESET)/examples/qt/mkvorn-qt-demo

test: build
	ctest --preset $(PRESET) -j $(JOBS)

asan:
	$(MAKE) test PRESET=asan

lint: configure
	scripts/lint build/$(PRESET)

bench:
	$(MAKE) build PRESET=release
	build/release/bench/mkvorn_bench

# The Debian packages mkvorn, mkvorn-dev and mkvorn-qt (cmake/mkvornPackages.cmake), from an
# optimised build without tests, into build/package.
package:
	@scripts/setup
	cmake --preset package >/dev/null
	cmake --build --preset package -j $(JOBS)
	cd build/package && cpack -G DEB
	@ls build/package/*.deb

# The fuzzers built with clang, libFuzzer and the address and undefined-behaviour sanitizers, each
# run for FUZZ_SECONDS; what they find is merged into fuzz/corpus (scripts/fuzz). Optimised, with
# the assertions kept: they check what the fuzzers cannot see from outside.
FUZZ_SECONDS ?= 60
FUZZ_BUILD ?= build/fuzz
FUZZERS = fuzz_keys fuzz_format fuzz_form

fuzz:
	@scripts/setup fuzz
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g" \
	  -DMKVORN_WITH_QT=OFF -DMKVORN_WITH_TERMINAL=OFF -DMKVORN_WITH_ICU=OFF \
	  -DMKVORN_BUILD_TOOLS=OFF -DMKVORN_BUILD_EXAMPLES=OFF -DMKVORN_BUILD_TESTS=OFF \
	  -DMKVORN_BUILD_BENCH=OFF -DMKVORN_WITH_AUTOMATION=OFF \
	  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" \
	  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZERS)
	scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZERS)

clean:
	rm -rf build
