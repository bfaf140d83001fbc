# The two commands of the README:
#   make run   builds the game and runs it on the desktop host
#   make test  builds everything with sanitizers and runs every test
# Both install the Debian packages they need first.

JOBS ?= $(shell nproc)
RUN_DIR := build/run
TEST_DIR := build/test
RUN_ARGS ?= --frames 150 --screenshot out/screenshot.png

.PHONY: all deps run test bench clean

all: run

deps:
	@scripts/install-deps.sh

$(RUN_DIR)/build.ninja: | deps
	cmake -S . -B $(RUN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARENA_TESTS=OFF

run: deps $(RUN_DIR)/build.ninja
	cmake --build $(RUN_DIR) -j $(JOBS) --target desktop game_shared
	@mkdir -p out
	$(RUN_DIR)/apps/desktop/desktop --library $(RUN_DIR)/src/libarena.so $(RUN_ARGS)

$(TEST_DIR)/build.ninja: | deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON

test: deps $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)
	ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DARENA_TESTS=OFF
	cmake --build build/bench -j $(JOBS) --target benchmarks
	build/bench/bench/benchmarks

clean:
	rm -rf build out
