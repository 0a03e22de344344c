# Thin wrapper around CMake; the real build lives in CMakeLists.txt.
PREFIX ?= /usr/local
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo -G Ninja)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build build-sanitized test test-plain test-sanitized bench demo install clean format

all: build

build:
	cmake -S . -B build $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build -j $(JOBS)

build-sanitized:
	cmake -S . -B build-asan $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON -DVORN_BENCHMARKS=OFF >/dev/null
	cmake --build build-asan -j $(JOBS)

test: test-plain test-sanitized

test-plain: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-sanitized: build-sanitized
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

bench: build
	./build/vorn_bench

demo: build
	./demo/run-demo.sh

# A build of its own without the tests: the prefix is known when configuring, as vorn --init
# names the unpacker's installed folder. DESTDIR stages the tree for a package.
install:
	cmake -S . -B build-install $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build build-install -j $(JOBS)
	DESTDIR=$(DESTDIR) cmake --install build-install --strip

clean:
	rm -rf build build-asan build-install demo-run

format:
	find src tests bench -name '*.h' -o -name '*.cc' | xargs clang-format -i
