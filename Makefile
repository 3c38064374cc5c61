# Two commands for a fresh Debian machine:
#   make run    installs what the game needs, builds the game and its data, and starts it
#   make test   installs what the tests need too, builds everything, and runs the whole test suite
# More: make test-unit | test-window | test-replay | test-solver | test-bench | test-install | test-slow | test-asan
#       | test-asan-clang | test-tsan
#       | fuzz | test-fuzz | screenshot | gallery
#       | docs (writes the tables of controls, settings and object kinds into README.md, the manual page, web/index.html and docs/levels.md)
# In a browser: make web (builds build-web/) | serve-web (serves it on 127.0.0.1) | test-web
# For Windows: make windows (cross-builds build-windows/: the zip and the installer) | test-windows (under Wine)
# Releases: make deb (the Debian package, built the Debian way, into build-deb/) | test-deb (and its autopkgtest)
#       | release (every download in dist/: source, .deb, Windows zip and installer, the page, SHA256SUMS, notes)
#       | test-reproducible (the release built again elsewhere, at another time, umask and locale: every file the same)
.PHONY: deps test-deps build-game build run test test-unit test-window test-replay test-solver test-bench test-install \
	test-slow test-asan test-asan-clang test-tsan build-fuzz fuzz test-fuzz screenshot gallery docs clean web serve-web test-web web-test-deps \
	windows test-windows windows-test-deps deb test-deb release test-reproducible

LEVEL ?=
# Seconds each fuzz target runs in `make fuzz`; `make test-fuzz` (CI) runs
# each for FUZZ_CI_SECONDS.
FUZZ_SECONDS ?= 600
FUZZ_CI_SECONDS ?= 45

# Every build is dated by the last commit, not by the clock, so that the same
# commit builds the same files (the zips, the installer, the packages).
export SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)

# cmake --build runs make below this make; without this every step of it
# says which directory it enters and leaves.
MAKEFLAGS += --no-print-directory

deps:
	@bash scripts/install-deps.sh

test-deps:
	@bash scripts/install-deps.sh --test

# The game and its data only. A build folder made here leaves the tests out
# (no test frameworks needed); one already set up for the tests keeps them.
build-game: deps
	@if [ -f build/CMakeCache.txt ]; then cmake --preset default >/dev/null; \
	 else cmake --preset default -DBUILD_TESTING=OFF >/dev/null; fi
	@cmake --build --preset default --target mirkvault game_data

build: test-deps
	@cmake --preset default -DBUILD_TESTING=ON >/dev/null
	@cmake --build --preset default

run: build-game
	./build/mirkvault $(LEVEL)

test: build
	ctest --preset default

test-unit: build
	ctest --preset default -L unit

test-window: build
	ctest --preset default -L window

test-replay: build
	ctest --preset default -L replay

test-solver: build
	ctest --preset default -L solver

test-bench: build
	ctest --preset default -L bench

test-install: build
	ctest --preset default -L install

# The long runs kept out of `make test`: the release soak (500,000 frames,
# memory flat) and two minutes of random input in the real window.
test-slow: build
	ctest --preset slow

# The unit, replay and soak tests again under AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer; any report fails the test.
# The simulator's speed test measures the release build only.
test-asan: test-deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	ctest --preset asan -L 'unit|leaks|replay|soak' -E SimSpeed

# The unit tests again under clang with its stricter checks (floats
# converted out of range, integer overflow, lossy implicit conversions), two
# at a time. The replay and leak tests stay with test-asan: this build adds
# only checks of arithmetic, which the unit tests cover, and CI runs both.
test-asan-clang: test-deps
	@cmake --preset asan-clang >/dev/null
	@cmake --build --preset asan-clang
	ctest --preset asan-clang -L unit -E SimSpeed -j2

# The editor's verdict on its thread beside the frames under ThreadSanitizer
# (gcc): only the test program is built, and only those tests run; any race
# reported fails them.
test-tsan: test-deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan
	ctest --preset tsan

build-fuzz: test-deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz

fuzz: build-fuzz
	bash scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)

test-fuzz: build-fuzz
	bash scripts/fuzz.sh build-fuzz $(FUZZ_CI_SECONDS)

# docs/screenshot.png is drawn with the gallery, by the simulator.
screenshot: gallery

gallery: build
	cmake --build --preset default --target gallery

docs: build-game
	@cmake --build --preset default --target docs

# The web libraries are built once per machine into a cache outside the clone;
# scripts/web-deps.sh prints where. The data packed is the native build's.
web: build-game
	@deps=$$(bash scripts/web-deps.sh) && \
	  MIRKVAULT_WEB_DEPS=$$deps cmake --preset web >/dev/null && \
	  cmake --build --preset web
	@echo "build-web/ is ready: make serve-web"

serve-web: web
	node scripts/serve-web.mjs build-web $(or $(PORT),8080)

web-test-deps:
	@bash scripts/web-test-deps.sh

# What a first visit downloads (gzip, within its budget), the same simulation
# under node as natively (and the same replay files: verified, traced and
# recorded as natively), then the page in headless chromium:
# on a desktop, with the level editor (a key placed, play-tested and saved by
# download), with replays (a run kept, downloaded and verified natively,
# watched from the list and from a file), on a phone (touch, gamepad, offline, installable), the view's scale
# on desktops and phones of every size and density, the main paths in Firefox
# ESR and WebKitGTK beside Chromium (engines and versions printed), and under
# Lighthouse. Artifacts (screenshots, traces, figures, scores) go to build-web-test/.
test-web: web web-test-deps
	@pass=0; fail=0; \
	for t in "node tests/web/download-size.mjs build-web build-web-test" \
	         "bash tests/web/sim-traces.sh build build-web build-web-test/traces" \
	         "bash tests/replay/replay-files-across-builds.sh build build-web-test/replays node build-web/tool/mirkvault-tool.js" \
	         "node tests/web/browser-test.mjs build-web build build-web-test/browser" \
	         "node tests/web/editor-test.mjs build-web build build-web-test/editor" \
	         "node tests/web/replay-test.mjs build-web build build-web-test/replays-page" \
	         "node tests/web/phone-test.mjs build-web build-web-test/phone" \
	         "node tests/web/scale-test.mjs build-web build-web-test/scale" \
	         "node tests/web/engines-test.mjs build-web build-web-test/engines" \
	         "node tests/web/lighthouse-test.mjs build-web build-web-test/lighthouse"; do \
	  echo "== $$t"; if $$t; then pass=$$((pass + 1)); else fail=$$((fail + 1)); fi; \
	done; \
	echo "web: $$pass passed, $$fail failed"; [ $$fail -eq 0 ]

# The Windows build, cross-compiled with mingw-w64: SDL2 and SDL2_mixer are
# built for it once per machine into a cache outside the clone
# (scripts/windows-deps.sh prints where). The data packed is the native build's.
windows: build-game
	@deps=$$(bash scripts/windows-deps.sh) && \
	  MIRKVAULT_WINDOWS_DEPS=$$deps cmake --preset windows >/dev/null && \
	  cmake --build --preset windows --target windows_package
	@ls -l build-windows/mirkvault-*-windows-x64.zip build-windows/mirkvault-*-setup.exe | awk '{print $$5, $$9}'

# The cross-built unit tests, the sim traces against the native tool's, the
# game from the zip and the installer, all under Wine and Xvfb. Artifacts
# (screenshots, traces, logs) go to build-windows-test/.
# Its packages first (the cross compiler, NSIS, zip, Wine and the native
# tests' X tools), then the Windows build and its unit tests.
test-windows: windows-test-deps windows
	@cmake --build --preset windows --target mirkvault_tests
	bash tests/windows/run.sh build-windows build build-windows-test

windows-test-deps:
	@bash scripts/install-deps.sh --test --windows

# The Debian package from a git archive of HEAD with dpkg-buildpackage, then
# lintian (no error, no warning) and the installed game's checks on it
# (scripts/build-deb.sh; docs/packaging.md).
deb: test-deps
	@bash scripts/build-deb.sh build-deb

# Its autopkgtest (packaging/debian/tests) on this machine, with the null
# runner: the package is installed here, and removed again after unless it
# was installed before.
test-deb: deb
	@had=$$(dpkg-query -W -f '$${Status}' mirkvault 2>/dev/null | grep -c "ok installed" || true); \
	 status=0; autopkgtest build-deb/mirkvault_*_$$(dpkg --print-architecture).deb build-deb/mirkvault-*/ -- null \
	   >build-deb/autopkgtest.log 2>&1 || status=$$?; \
	 grep -E "^(level|play-level)" build-deb/autopkgtest.log; \
	 [ "$$had" = 1 ] || dpkg -r mirkvault >/dev/null 2>&1 || true; \
	 [ $$status -eq 0 ] || { tail -30 build-deb/autopkgtest.log; exit 1; }

# Every download of this version side by side in dist/, with SHA256SUMS and
# the release notes (scripts/release.sh; README says how a player checks one).
release: windows web
	@[ "$$(cat build-deb/commit 2>/dev/null)" = "$$(git rev-parse HEAD)" ] || $(MAKE) deb
	@bash scripts/release.sh dist build build-deb build-windows build-web

# The release built again and compared byte for byte: the packages with
# reprotest, then everything in a second clone in another folder, at a
# faked later time, with another umask, locale and time zone
# (scripts/reproduce.sh). Artifacts and diffoscope's reports in build-repro/.
test-reproducible: release
	@bash scripts/reproduce.sh dist build-repro

clean:
	rm -rf dist build-repro build-deb build build-asan build-asan-clang build-fuzz build-web build-web-test build-windows build-windows-test
