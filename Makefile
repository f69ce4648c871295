# Sonaro: `make run` runs the Linux edition on this desktop (`make run-windows`
# the Windows one under Wine), `make test` runs every test. Both install what
# is missing on a fresh Debian 12 machine first.
#
#   make test      every test; the Wine tests on a virtual screen of their own
#   make dist      build/dist: the Windows zip, installer and debug symbols,
#                  and the Linux package
#   make screens   screenshots of every surface (Windows: build/screens)
#   make bench     the performance tables

WIN_BUILD := build/windows
NATIVE_BUILD := build/native
LINUX_BUILD := build/linux
BENCH := tools/winebench.sh
LINUX_BENCH := tools/linuxbench.sh
# Under sudo only the package installation runs as root; everything else runs
# as the calling user, so build/ stays theirs.
AS_USER := tools/as_user.sh
# What Sonaro for Windows ships, and what `make run-windows` adds: the
# simulated output device.
SHIPPED_TARGETS := Sonaro Kernova8 Lexora Panelix
DEVICE_TARGET := sonaro_simulated_device

.PHONY: all setup windows native linux test test-native test-windows test-linux run run-windows dist \
	screens screens-windows screens-linux bench bench-windows bench-linux soak clean

all: windows native linux

setup:
	@tools/setup.sh

$(WIN_BUILD)/build.ninja: | setup
	$(AS_USER) cmake --preset windows >/dev/null

$(NATIVE_BUILD)/build.ninja: | setup
	$(AS_USER) cmake --preset native >/dev/null

windows: $(WIN_BUILD)/build.ninja
	$(AS_USER) cmake --build --preset windows

native: $(NATIVE_BUILD)/build.ninja
	$(AS_USER) cmake --build --preset native

$(LINUX_BUILD)/build.ninja: | setup
	$(AS_USER) cmake --preset linux >/dev/null

linux: $(LINUX_BUILD)/build.ninja
	$(AS_USER) cmake --build --preset linux

test: test-native test-windows test-linux

test-native: native
	$(AS_USER) ctest --preset native

test-windows: windows
	$(AS_USER) $(BENCH) $(WIN_BUILD) ctest --preset windows

# The Linux edition's tests beside a private X server, session bus and sound
# server, as the user like every other build step: never as root.
test-linux: linux
	$(AS_USER) $(LINUX_BENCH) $(LINUX_BUILD) ctest --preset linux

run: linux
	$(AS_USER) tools/run_linux.sh $(LINUX_BUILD)

run-windows: $(WIN_BUILD)/build.ninja
	$(AS_USER) cmake --build --preset windows --target $(SHIPPED_TARGETS) $(DEVICE_TARGET)
	$(AS_USER) tools/run.sh $(WIN_BUILD)

dist: $(WIN_BUILD)/build.ninja linux
	$(AS_USER) cmake --build --preset windows --target $(SHIPPED_TARGETS) sonaro_installer
	$(AS_USER) tools/dist.sh $(WIN_BUILD) build/dist
	cd $(LINUX_BUILD) && cpack --config CPackConfig.cmake >/dev/null
	cp $(LINUX_BUILD)/package/sonaro_2.0_amd64.deb build/dist/
	@echo "dist: build/dist/sonaro_2.0_amd64.deb"

# Every surface of Sonaro.exe in English and German, in build/screens.
screens-windows: $(WIN_BUILD)/build.ninja
	$(AS_USER) cmake --build --preset windows --target $(SHIPPED_TARGETS) $(DEVICE_TARGET) screens_driver
	$(AS_USER) $(BENCH) $(WIN_BUILD) tools/screens.sh $(WIN_BUILD) build/screens

# The Linux surfaces in English and German at 100, 150 and 200 % scale.
screens-linux: linux
	$(AS_USER) $(LINUX_BENCH) $(LINUX_BUILD) /usr/bin/python3 tools/linux_shots.py screens $(LINUX_BUILD)/bin/sonaro $(LINUX_BUILD)/screens

screens: screens-windows screens-linux

bench-windows: $(WIN_BUILD)/build.ninja
	$(AS_USER) cmake --build --preset windows --target $(SHIPPED_TARGETS) $(DEVICE_TARGET) hook_bench sonaro_bench
	$(AS_USER) $(BENCH) $(WIN_BUILD) tools/bench.sh $(WIN_BUILD)

bench: bench-windows bench-linux

bench-linux: linux
	$(AS_USER) $(LINUX_BENCH) $(LINUX_BUILD) tools/linux_bench.sh $(LINUX_BUILD)
	$(AS_USER) $(LINUX_BENCH) $(LINUX_BUILD) /usr/bin/python3 tools/linux_bench_popup.py $(LINUX_BUILD)/bin/sonaro

# Ten minutes of random wheel notches and outside level changes against the
# real program; prints its handles, GDI objects and private memory at start
# and end. Not part of `make test`. SOAK_SECONDS=60 for a shorter run.
SOAK_SECONDS ?= 600
soak: $(WIN_BUILD)/build.ninja
	$(AS_USER) cmake --build --preset windows --target $(SHIPPED_TARGETS) $(DEVICE_TARGET) sonaro_soak
	$(AS_USER) $(BENCH) $(WIN_BUILD) sh -c 'cd $(WIN_BUILD)/tests && WINEDLLOVERRIDES=winmm=n wine sonaro_soak.exe $(SOAK_SECONDS) 2>/dev/null'

clean:
	rm -rf build
