# The two commands a newcomer needs: `make play` and `make test`.
JOBS ?= $(shell nproc)
# Lets ccache reuse objects across clones in different folders.
export CCACHE_BASEDIR := $(CURDIR)
RELEASE := build/release
ASAN := build/asan

.PHONY: deps play build test test-asan test-all clean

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
	cmake --build $(ASAN) -j $(JOBS) --target unit_tests
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan-third-party.supp \
	  ctest -L unit --output-on-failure -j $(JOBS)

test-all: build
	cd $(RELEASE) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf build
