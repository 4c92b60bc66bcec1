# Thin wrapper: install what is missing, configure, build, run or test.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test
# CI fails its build on any compiler warning.
WERROR ?= $(if $(filter true,$(CI)),ON,OFF)
FUZZ_SECONDS ?= 60
# Where `make screenshots` puts the gallery.
SHOTS ?= build/screenshots

.PHONY: deps run run-real build test screenshots bench fuzz link-sanitize clean

deps:
	@sh tools/install-deps.sh

build: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DDEZ_BUILD_TESTS=OFF -DDEZ_BUILD_BENCH=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

# The program runs with a few emulated devices in a private network
# namespace: it can only reach devices on this machine's own loopback.
run: build
	tools/run-with-devices.sh $(RELEASE_DIR)/bin

# For users with real devices only: the program on this machine's real
# network, without the emulator. Tests, CI and development never use it.
run-real: build
	$(RELEASE_DIR)/bin/Dezodazizevedar

test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDEZ_SANITIZE=ON -DDEZ_BUILD_BENCH=OFF \
	    -DDEZ_WERROR=$(WERROR)
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest -j$(JOBS) --output-on-failure

# The gallery: a picture of every window and dialog, in the test build,
# offscreen into $(SHOTS) and on a real X server without a window manager
# (a private Xvfb on display $(XVFB_DISPLAY)) into $(SHOTS)/xvfb, where a
# window that leaves an area unpainted shows it black. The cases run one
# after the other there: windows of two cases would cover each other. The
# X libraries keep allocations to the end, so leaks are checked offscreen only.
XVFB_DISPLAY ?= 93
screenshots: deps
	@sh tools/install-deps.sh xvfb
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDEZ_SANITIZE=ON -DDEZ_BUILD_BENCH=OFF \
	    -DDEZ_WERROR=$(WERROR)
	cmake --build $(TEST_DIR) -j $(JOBS) --target test_gallery
	rm -rf $(SHOTS) && mkdir -p $(SHOTS)/xvfb
	cd $(TEST_DIR) && DEZ_SCREENSHOT_DIR=$(abspath $(SHOTS)) ctest -R "^GalleryTest\." -j$(JOBS) --output-on-failure
	Xvfb :$(XVFB_DISPLAY) -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$$!; \
	sleep 1; kill -0 $$xvfb 2>/dev/null || { echo "Xvfb :$(XVFB_DISPLAY) did not start; XVFB_DISPLAY=N picks another display"; exit 1; }; \
	cd $(TEST_DIR)/tests/gallery && DISPLAY=:$(XVFB_DISPLAY) QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
	    DEZ_SCREENSHOT_DIR=$(abspath $(SHOTS))/xvfb $(CURDIR)/tests/netns-run.sh ../../bin/test_gallery; \
	rc=$$?; kill $$xvfb; exit $$rc
	@echo "$$(ls $(SHOTS)/*.png | wc -l) pictures in $(SHOTS), $$(ls $(SHOTS)/xvfb | wc -l) in $(SHOTS)/xvfb"

# Builds every benchmark and runs them one after the other, each in a
# temporary folder of its own and under a time-out (those that open sockets
# in a private network namespace): one line per figure with its goal (bench/
# goals.txt). Fails when a benchmark does not run to its end; a missed goal
# is reported. BENCH_FULL=1 runs the long modes at full length; BENCH="bench_X
# bench_Y" runs only those. Those goals.txt marks "xvfb" run a second time on
# a private Xvfb on display $(XVFB_DISPLAY).
BENCH_DIR := build/bench
BENCH_LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
bench: deps
	@sh tools/install-deps.sh xvfb
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DDEZ_BUILD_TESTS=OFF $(BENCH_LAUNCHER)
	cmake --build $(BENCH_DIR) -j $(JOBS)
	$(BENCH_DIR)/bin/dez_bench_run $(BENCH_DIR)/bin bench/goals.txt --logs $(BENCH_DIR)/logs \
	    --xvfb-display $(XVFB_DISPLAY) $(if $(BENCH_FULL),--full) $(BENCH)

# The libFuzzer targets with ASan and UBSan, each run FUZZ_SECONDS on its
# seeds: one line per target; fails naming a target that does not build or
# found something.
fuzz: deps
	@sh tools/install-deps.sh clang libclang-rt-14-dev
	FUZZ_JOBS=$(JOBS) bench/fuzz/run-fuzz.sh $(FUZZ_SECONDS)

# The link tests built by clang with ASan and UBSan, in the fuzz tree.
link-sanitize: deps
	@sh tools/install-deps.sh clang libclang-rt-14-dev
	FUZZ_JOBS=$(JOBS) bench/fuzz/run-link-tests.sh

clean:
	rm -rf build
