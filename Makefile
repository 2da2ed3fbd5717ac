# The two commands of the README: `make play` and `make test`. Also `make bench` and `make format`.
JOBS ?= 2
RELEASE_DIR := build/release
TEST_DIR := build/test
ARGS ?=
# The sub-makes CMake runs would announce every directory they enter and leave.
MAKEFLAGS += --no-print-directory

.PHONY: play test bench deps release format clean save-kill-soak

deps:
	@tools/install-deps

# Quiet: compiler warnings and errors only, no progress lines (an up-to-date build prints nothing).
release: deps
	@cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DPESTHOUSE_TESTS=OFF \
	  -DCMAKE_RULE_MESSAGES=OFF -DCMAKE_TARGET_MESSAGES=OFF > /dev/null
	@cmake --build $(RELEASE_DIR) -j$(JOBS)

play: release
	@tools/play $(RELEASE_DIR)/pesthouse $(ARGS)

test: deps
	@cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DPESTHOUSE_SANITIZE=ON -DPESTHOUSE_BENCH=OFF > /dev/null
	@cmake --build $(TEST_DIR) -j$(JOBS)
	@cd $(TEST_DIR) && ctest --output-on-failure -j$(JOBS) --timeout 600

bench: release
	@tools/run-benches $(RELEASE_DIR)

# 1,000 kills of a process in the middle of saving the game (make test runs 200): never a mixed save.
SAVE_KILLS ?= 1000
save-kill-soak: deps
	@cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DPESTHOUSE_SANITIZE=ON -DPESTHOUSE_BENCH=OFF > /dev/null
	@cmake --build $(TEST_DIR) -j$(JOBS) --target test_save_game
	@PH_SAVE_KILLS=$(SAVE_KILLS) $(TEST_DIR)/tests/core/test_save_game --gtest_filter='SaveGameCrash.*'

# Rewrites the C++ files of src/ tests/ bench/ tools/ as .clang-format says; `make test` checks them.
format: deps
	@cmake -DSOURCE_DIR=$(CURDIR) -DFIX=ON -P cmake/check_format.cmake

clean:
	rm -rf build
