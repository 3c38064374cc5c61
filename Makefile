# Two commands for a fresh Debian machine:
#   make run    installs what is missing, builds, and starts the game
#   make test   installs what is missing, builds, and runs the whole test suite
# More: make test-unit | test-window | test-replay | test-bench | test-asan | screenshot | gallery
.PHONY: deps build run test test-unit test-window test-replay test-bench test-asan screenshot gallery clean

LEVEL ?=

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default

run: build
	cd build/data && ../mirkvault $(if $(LEVEL),$(abspath $(LEVEL)))

test: build
	ctest --preset default

test-unit: build
	ctest --preset default -L unit

test-window: build
	ctest --preset default -L window

test-replay: build
	ctest --preset default -L replay

test-bench: build
	ctest --preset default -L bench

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	ctest --preset asan -L unit

screenshot: build
	bash scripts/screenshot.sh build/mirkvault build/data docs/screenshot.png build/data/levels/level1.lev 1.5 Right Right Right Right Right Right Right

gallery: build
	cmake --build --preset default --target gallery

clean:
	rm -rf build build-asan
