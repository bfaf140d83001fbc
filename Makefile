# The two commands of the README:
#   make run   builds the game library and the desktop host and plays an
#              offline training match headless against three bots, this
#              device's player on autopilot, to the end screen; prints the
#              winner and the match time and saves out/match-start.png,
#              out/match-middle.png and out/match-end.png
#   make test  checks the include direction of the layers
#              (scripts/check-layers.py), builds everything with
#              AddressSanitizer and UndefinedBehaviorSanitizer (clang) and
#              runs every test
# `make boot` boots the game through the account screen to its main menu
# instead (the last frame saved as out/screenshot.png; the next boot logs
# the stored account in by itself).
# Both install the Debian packages they need first (scripts/install-deps.sh).
# `make bench` builds and runs the benchmarks in a Release build.
# `make fuzz` links the libFuzzer targets of fuzz/ from the same sanitizer
# build as the tests (whose objects are instrumented for libFuzzer too) and
# runs each for FUZZ_SECONDS, one per core (CI runs it after the tests).
# The pictures are cooked into each build folder's cooked/ by the build
# (tools/cook); nothing else needs to be done for the art.
# `make tour` boots a fresh profile to the main menu and visits every screen
# it leads to by its buttons (out/tour/NN-name.png and a contact sheet).
# `make online` starts the realtime cloud server and two desktop hosts that
# play an online round against each other (scripts/play-online.sh).

JOBS ?= $(shell nproc)
RUN_DIR := build/run
# One clang build with the sanitizers serves the tests and the fuzz targets.
TEST_DIR := build/sanitize
BENCH_DIR := build/bench
FUZZ_SECONDS ?= 5
RUN_ARGS ?= --play training --shots out/match --seed 2
# The training run plays on a profile of its own, fresh every time.
RUN_PROFILE := out/run-profile
BOOT_ARGS ?= --screenshot out/screenshot.png

.PHONY: all deps run boot tour test bench fuzz online clean

all: run

deps:
	@scripts/install-deps.sh

# Configured once per build folder; CMake re-runs itself when its files change.
$(RUN_DIR)/build.ninja: | deps
	cmake -S . -B $(RUN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARENA_TESTS=OFF -DARENA_BENCH=OFF \
	  -DARENA_LTO_JOBS=$(JOBS)

# Only the desktop host and the library it loads are built.
run: deps $(RUN_DIR)/build.ninja
	cmake --build $(RUN_DIR) -j $(JOBS) --target desktop
	rm -rf $(RUN_PROFILE)
	ARENA_WRITABLE_PATH=$(CURDIR)/$(RUN_PROFILE) $(RUN_DIR)/apps/desktop/desktop --library $(RUN_DIR)/src/libarena.so $(RUN_ARGS)

boot: deps $(RUN_DIR)/build.ninja
	cmake --build $(RUN_DIR) -j $(JOBS) --target desktop
	$(RUN_DIR)/apps/desktop/desktop --library $(RUN_DIR)/src/libarena.so $(BOOT_ARGS)

# The tour of every screen from the main menu, on a fresh profile; its
# pictures in out/tour and their contact sheet in out/tour-sheet.png.
TOUR_PROFILE := out/tour-profile
tour: deps $(RUN_DIR)/build.ninja
	cmake --build $(RUN_DIR) -j $(JOBS) --target desktop
	rm -rf $(TOUR_PROFILE)
	ARENA_WRITABLE_PATH=$(CURDIR)/$(TOUR_PROFILE) $(RUN_DIR)/apps/desktop/desktop --library $(RUN_DIR)/src/libarena.so \
	  --play menu --autopilot tour --shots out/tour
	python3 tools/tour-sheet.py out/tour out/tour-sheet.png

# -O1: the sanitized tests run about twice as fast as at -O0, and the
# reports keep their lines.
$(TEST_DIR)/build.ninja: | deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DSANITIZE=ON -DARENA_FUZZ=ON -DARENA_BENCH=OFF

test: deps $(TEST_DIR)/build.ninja
	python3 scripts/check-layers.py
	cmake --build $(TEST_DIR) -j $(JOBS)
	ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)

$(BENCH_DIR)/build.ninja: | deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DARENA_TESTS=OFF -DARENA_LTO_JOBS=$(JOBS)

bench: deps $(BENCH_DIR)/build.ninja
	cmake --build $(BENCH_DIR) -j $(JOBS) --target benchmarks
	$(BENCH_DIR)/bench/benchmarks

fuzz: deps $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS) --target fuzzers
	FUZZ_JOBS=$(JOBS) scripts/run-fuzzers.sh $(TEST_DIR) $(FUZZ_SECONDS)

online: deps $(RUN_DIR)/build.ninja
	cmake --build $(RUN_DIR) -j $(JOBS) --target desktop realtime-cloud
	scripts/play-online.sh $(RUN_DIR)

clean:
	rm -rf build out
