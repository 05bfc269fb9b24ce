# The two commands of the README: `make demo` runs the main job, `make test` runs the tests.
# Both install what they need first (scripts/setup), then configure, build and run.
PRESET ?= dev
JOBS ?= $(shell nproc)

.PHONY: setup configure build demo qt-demo test asan bench clean

setup:
	@scripts/setup

configure: setup
	cmake --preset $(PRESET) >/dev/null

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

demo: build
	scripts/demo build/$(PRESET)

qt-demo: build
	build/$(PRESET)/examples/qt/mkvorn-qt-demo

test: build
	ctest --preset $(PRESET) -j $(JOBS)

asan:
	$(MAKE) test PRESET=asan

bench:
	$(MAKE) build PRESET=release
	build/release/bench/mkvorn_bench

clean:
	rm -rf build
