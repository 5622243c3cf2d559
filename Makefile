# The two commands a newcomer needs: `make play` and `make test`.
JOBS ?= $(shell nproc)
# Lets ccache reuse objects across clones in different folders.
export CCACHE_BASEDIR := $(CURDIR)
RELEASE := build/release
ASAN := build/asan
FUZZ := build/fuzz
FUZZ_SECONDS ?= 60

.PHONY: deps play build test test-asan test-all fuzz clean

deps:
	bash tools/install-deps.sh

$(RELEASE)/build.ninja:
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOL_TESTS=ON

build: deps $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS)

play: deps $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS) --target tolmeric
	$(RELEASE)/tolmeric --offline

# The sanitizer run comes first so that CTest's last summary covers every test.
test: deps test-asan test-all

test-asan:
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOL_SANITIZE=ON -DTOL_TESTS=ON
	cmake --build $(ASAN) -j $(JOBS) --target unit_tests fuzz_replays
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan-third-party.supp \
	  ctest -L 'unit|fuzz' --output-on-failure -j $(JOBS)

test-all: build
	cd $(RELEASE) && ctest --output-on-failure -j $(JOBS)

# Each libFuzzer harness of tests/fuzz for FUZZ_SECONDS (clang, its own build tree).
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOL_FUZZ=ON -DTOL_TESTS=OFF
	cmake --build $(FUZZ) -j $(JOBS) --target fuzzers
	bash tools/run-fuzzers.sh $(FUZZ) $(FUZZ_SECONDS) $(JOBS)

clean:
	rm -rf build
