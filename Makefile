# SPDX-License-Identifier: MIT
# Thin wrapper around CMake; the real build lives in CMakeLists.txt.
PREFIX ?= /usr/local
# Ninja where it is there, looked for when a tree is first configured (deps/install may have just
# brought it); a tree keeps the generator it was configured with.
generator = $$(test -e $(1)/CMakeCache.txt || ! command -v ninja >/dev/null 2>&1 || echo -G Ninja)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build build-sanitized build-fuzz build-arm64 build-armhf test test-plain test-sanitized test-fuzz test-cross test-highway deb deb-cross fuzz bench demo install clean format

all: build

# Each build first installs what its step needs and the machine lacks (deps/packages); a
# target's steps reach the builds it depends on.
DEPS_STEPS := build
test test-plain test-sanitized test-fuzz build-fuzz fuzz: DEPS_STEPS := build test
bench: DEPS_STEPS := build bench
demo: DEPS_STEPS := build demo
test-cross build-arm64 build-armhf: DEPS_STEPS := program cross
install: DEPS_STEPS := program
deps = @deps/install $(DEPS_STEPS)

build:
	$(deps)
	cmake -S . -B build $(call generator,build) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build -j $(JOBS)

build-sanitized:
	$(deps)
	cmake -S . -B build-asan $(call generator,build-asan) -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON -DVORN_BENCHMARKS=OFF >/dev/null
	cmake --build build-asan -j $(JOBS)

# The fuzz targets need clang and its libFuzzer; they get a build of their own.
FUZZ_CXX ?= clang++
FUZZ_SECONDS ?= 60

build-fuzz:
	$(deps)
	cmake -S . -B build-fuzz $(call generator,build-fuzz) -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_BENCHMARKS=OFF >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets

test: test-plain test-sanitized test-fuzz

test-plain: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-sanitized: build-sanitized
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

test-fuzz: build-fuzz
	cd build-fuzz && ctest --output-on-failure -j $(JOBS) -L fuzz

# Cross builds for the Raspberry Pi's 64-bit (arm64) and 32-bit (armhf) systems with Debian's
# cross compilers; their tests run under qemu-user (cmake/debian-cross.cmake). The configure
# output stays: it says which Highway each build found and that it runs there.
cross_build = deps/install $(DEPS_STEPS) && cmake -S . -B $(2) $(call generator,$(2)) -DCMAKE_TOOLCHAIN_FILE=cmake/$(1).cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DVORN_BENCHMARKS=OFF && \
	cmake --build $(2) -j $(JOBS)

build-arm64:
	$(call cross_build,aarch64-linux-gnu,build-arm64)

build-armhf:
	$(call cross_build,arm-linux-gnueabihf,build-armhf)

test-cross: build-arm64 build-armhf
	cd build-arm64 && ctest --output-on-failure -j $(JOBS)
	cd build-armhf && ctest --output-on-failure -j $(JOBS)

# Each target for FUZZ_SECONDS on its corpus; what it finds goes to build-fuzz/fuzz-found/.
fuzz: build-fuzz
	@for target in $$(cd fuzz && ls *_fuzz.cc | sed 's/\.cc$$//'); do \
	  mkdir -p build-fuzz/fuzz-found/$$target; \
	  echo "== $$target"; \
	  ./build-fuzz/$$target -max_total_time=$(FUZZ_SECONDS) -max_len=512 -print_final_stats=1 \
	    -artifact_prefix=build-fuzz/fuzz-found/$$target/ \
	    build-fuzz/fuzz-found/$$target fuzz/corpus/$$target || exit 1; \
	done

# The unit tests against each Highway release in ../shared/third_party/, each built into a
# private prefix under build-highway/.
test-highway:
	$(deps)
	JOBS=$(JOBS) tests/highway/run.sh

# Debian packages with Debian's own tools, each built by dpkg-buildpackage from a copy of the
# sources in build-deb/ARCH/ (where it leaves its other files); the packages go to dist/.
deb_build = rm -rf build-deb/$(1) && mkdir -p build-deb/$(1)/vorn dist && \
	tar -cf - CMakeLists.txt LICENSE README.md cmake debian doc src tools | \
	  tar -xf - -C build-deb/$(1)/vorn && \
	(cd build-deb/$(1)/vorn && dpkg-buildpackage -b -us -uc -j$(JOBS) $(2)) && \
	mv build-deb/$(1)/vorn_*_$(1).deb dist/

deb: DEPS_STEPS := program deb
deb-cross: DEPS_STEPS := program deb cross

deb:
	$(deps)
	$(call deb_build,$(shell dpkg --print-architecture))

deb-cross:
	$(deps)
	$(call deb_build,arm64,--host-arch arm64)
	$(call deb_build,armhf,--host-arch armhf)

# The package builds run no tests (make test and make test-cross do).
deb-cross: export DEB_BUILD_OPTIONS := nocheck $(DEB_BUILD_OPTIONS)

bench: build
	./build/vorn_bench

demo: build
	./demo/run-demo.sh

# A build of its own without the tests: the prefix is known when configuring, as vorn --init
# names the unpacker's installed folder. DESTDIR stages the tree for a package.
install:
	$(deps)
	cmake -S . -B build-install $(call generator,build-install) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build build-install -j $(JOBS)
	DESTDIR=$(DESTDIR) cmake --install build-install --strip

clean:
	rm -rf build build-asan build-fuzz build-install build-arm64 build-armhf build-highway build-deb dist demo-run

format:
	find src tests bench fuzz -name '*.h' -o -name '*.cc' | xargs clang-format -i
