# The two commands of the README: `make play` and `make test`. Also `make bench` and `make format`.
JOBS ?= 2
RELEASE_DIR := build/release
TEST_DIR := build/test
ARGS ?=
# The sub-makes CMake runs would announce every directory they enter and leave.
MAKEFLAGS += --no-print-directory

.PHONY: play test bench deps release format clean save-kill-soak fuzz soak sanitized bot-win web serve-web test-web

deps:
	@tools/install-deps

# Quiet: compiler warnings and errors only, no progress lines (an up-to-date build prints nothing).
release: deps
	@cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DPESTHOUSE_TESTS=OFF \
	  -DCMAKE_RULE_MESSAGES=OFF -DCMAKE_TARGET_MESSAGES=OFF > /dev/null
	@cmake --build $(RELEASE_DIR) -j$(JOBS)

play: release
	@tools/play $(RELEASE_DIR)/pesthouse $(ARGS)

# The tests include the browser page's (label web): ctest installs the web toolchain where it can,
# builds the page and drives it in headless Chromium; where the toolchain cannot be installed they
# are skipped and the reason is repeated at the end.
test: deps
	@cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DPESTHOUSE_SANITIZE=ON -DPESTHOUSE_BENCH=OFF \
	  -DPESTHOUSE_WEB_JOBS=$(JOBS) > /dev/null
	@cmake --build $(TEST_DIR) -j$(JOBS)
	@cd $(TEST_DIR) && rm -f web-test/web-skipped && ctest --output-on-failure -j$(JOBS) --timeout 600; rc=$$?; \
	  if [ -f web-test/web-skipped ]; then echo "*** the browser test was SKIPPED: $$(cat web-test/web-skipped)"; fi; \
	  exit $$rc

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

# The bot plays mode 1, then mode 2, to the win on a few seeds (Release; several game days of play per seed).
BOT_SEEDS ?= 1 2 3
bot-win: release
	@for seed in $(BOT_SEEDS); do \
	  dir=$$(mktemp -d); \
	  out=$$($(RELEASE_DIR)/pesthouse --headless --bot --scene GameMode1 --seed $$seed --data-dir $$dir); \
	  rm -rf $$dir; \
	  line=$$(printf '%s\n' "$$out" | grep 'won on day'); \
	  if [ -z "$$line" ]; then printf '%s\n' "$$out"; echo "seed $$seed: no win"; exit 1; fi; \
	  echo "seed $$seed:$$line"; \
	done
	@for seed in $(BOT_SEEDS); do \
	  dir=$$(mktemp -d); \
	  out=$$($(RELEASE_DIR)/pesthouse --headless --bot --scene GameMode2 --seed $$seed --data-dir $$dir); \
	  rm -rf $$dir; \
	  line=$$(printf '%s\n' "$$out" | grep 'won on day'); \
	  if [ -z "$$line" ]; then printf '%s\n' "$$out"; echo "mode 2 seed $$seed: no win"; exit 1; fi; \
	  echo "mode 2 seed $$seed:$$line"; \
	done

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

# The browser build (README "In a browser"): the page in build/web/, served on localhost by serve-web.
WEB_PORT ?= 8080
web: release
	@tools/install-web-deps
	@tools/build-web $(RELEASE_DIR)/pesthouse $(JOBS)

serve-web:
	@test -f build/web/index.html || { echo "serve-web: no build/web/index.html; run make web first" >&2; exit 1; }
	@echo "serving build/web on http://localhost:$(WEB_PORT)/ (and this machine's address on the network)"
	@python3 -m http.server $(WEB_PORT) --bind 0.0.0.0 --directory build/web

# The page in headless Chromium on a phone-sized touch screen.
# With make test's build there, it also compares the page's navmesh with the desktop's.
test-web: web
	@tools/web/browser-test build/web build/web-test $(wildcard $(TEST_DIR)/tests/web/web_nav_table)

clean:
	rm -rf build
