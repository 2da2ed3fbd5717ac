# The two commands of the README: `make play` and `make test`. Also `make bench`.
JOBS ?= 2
RELEASE_DIR := build/release
TEST_DIR := build/test
ARGS ?=

.PHONY: play test bench deps release clean fuzz soak sanitized

deps:
	@tools/install-deps

release: deps
	@cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DPESTHOUSE_TESTS=OFF > /dev/null
	@cmake --build $(RELEASE_DIR) -j$(JOBS)

play: release
	@tools/play $(RELEASE_DIR)/pesthouse $(ARGS)

test: deps
	@cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DPESTHOUSE_SANITIZE=ON -DPESTHOUSE_BENCH=OFF > /dev/null
	@cmake --build $(TEST_DIR) -j$(JOBS)
	@cd $(TEST_DIR) && ctest --output-on-failure -j$(JOBS) --timeout 600

# The sanitizer build of the game, as make test builds it (without running the tests).
sanitized: deps
	@cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DPESTHOUSE_SANITIZE=ON -DPESTHOUSE_BENCH=OFF > /dev/null
	@cmake --build $(TEST_DIR) -j$(JOBS) --target pesthouse

# Content fuzzing under the sanitizer build: FUZZ_COUNT mutants of the real content (FUZZ_SEED).
FUZZ_COUNT ?= 10000
FUZZ_SEED ?= 1
fuzz: sanitized
	@python3 tools/fuzz/fuzz.py --exe $(TEST_DIR)/pesthouse --count $(FUZZ_COUNT) --seed $(FUZZ_SEED) --jobs $(JOBS)

# The bots play SOAK_DAYS game days per mode under the sanitizer build.
SOAK_DAYS ?= 10
soak: sanitized
	@python3 tools/soak/soak.py --exe $(TEST_DIR)/pesthouse --days $(SOAK_DAYS)

bench: release
	@tools/run-benches $(RELEASE_DIR)

clean:
	rm -rf build
