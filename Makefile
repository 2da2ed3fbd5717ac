# The two commands of the README: `make play` and `make test`. Also `make bench` and `make format`.
JOBS ?= 2
RELEASE_DIR := build/release
TEST_DIR := build/test
ARGS ?=
# The sub-makes CMake runs would announce every directory they enter and leave.
MAKEFLAGS += --no-print-directory

.PHONY: play test bench deps release format clean web serve-web test-web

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
test-web: web
	@tools/web/browser-test build/web

clean:
	rm -rf build
