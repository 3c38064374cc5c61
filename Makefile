# Two commands for a fresh Debian machine:
#   make run    installs what is missing, builds, and starts the game
#   make test   installs what is missing, builds, and runs the whole test suite
# More: make test-unit | test-window | test-replay | test-bench | test-asan | screenshot | gallery
# In a browser: make web (builds build-web/) | serve-web (serves it on 127.0.0.1) | test-web
.PHONY: deps build run test test-unit test-window test-replay test-bench test-asan screenshot gallery clean \
	web serve-web test-web web-test-deps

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

# The web libraries are built once per machine into a cache outside the clone;
# scripts/web-deps.sh prints where. The data packed is the native build's.
web: build
	@deps=$$(bash scripts/web-deps.sh) && \
	  MIRKVAULT_WEB_DEPS=$$deps cmake --preset web >/dev/null && \
	  cmake --build --preset web
	@echo "build-web/ is ready: make serve-web"

serve-web: web
	node scripts/serve-web.mjs build-web $(or $(PORT),8080)

web-test-deps:
	@bash scripts/web-test-deps.sh

# The same simulation under node as natively, then the page in headless chromium.
# Artifacts (the page's screenshot, traces, figures) go to build-web-test/.
test-web: web web-test-deps
	@pass=0; fail=0; \
	for t in "bash tests/web/sim-traces.sh build build-web build-web-test/traces" \
	         "node tests/web/browser-test.mjs build-web build build-web-test/browser"; do \
	  echo "== $$t"; if $$t; then pass=$$((pass + 1)); else fail=$$((fail + 1)); fi; \
	done; \
	echo "web: $$pass passed, $$fail failed"; [ $$fail -eq 0 ]

clean:
	rm -rf build build-asan build-web build-web-test
