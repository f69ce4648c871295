# Sonaro: `make run` runs it under Wine, `make test` runs every test.
# Both install what is missing on a fresh Debian 12 machine first.
#
#   make run       Sonaro under Wine on your display (builds only what it runs)
#   make test      every test; the Wine tests on a virtual screen of their own
#   make dist      build/dist: the zip, the installer and the debug symbols
#   make screens   a screenshot of every surface, in build/screens
#   make bench     the performance table under Wine

WIN_BUILD := build/windows
NATIVE_BUILD := build/native
LINUX_BUILD := build/linux
BENCH := tools/winebench.sh
# Under sudo only the package installation runs as root; everything else runs
# as the calling user, so build/ stays theirs.
AS_USER := tools/as_user.sh
# What Sonaro ships, and what `make run` adds: the simulated output device.
SHIPPED_TARGETS := Sonaro Kernova8 Lexora Panelix
DEVICE_TARGET := sonaro_simulated_device

.PHONY: all setup windows native linux test test-native test-windows run dist screens bench clean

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

test: test-native test-windows

test-native: native
	$(AS_USER) ctest --preset native

test-windows: windows
	$(AS_USER) $(BENCH) $(WIN_BUILD) ctest --preset windows

run: $(WIN_BUILD)/build.ninja
	$(AS_USER) cmake --build --preset windows --target $(SHIPPED_TARGETS) $(DEVICE_TARGET)
	$(AS_USER) tools/run.sh $(WIN_BUILD)

dist: $(WIN_BUILD)/build.ninja
	$(AS_USER) cmake --build --preset windows --target $(SHIPPED_TARGETS) sonaro_installer
	$(AS_USER) tools/dist.sh $(WIN_BUILD) build/dist

screens: $(WIN_BUILD)/build.ninja
	$(AS_USER) cmake --build --preset windows --target $(SHIPPED_TARGETS) $(DEVICE_TARGET) screens_driver
	$(AS_USER) $(BENCH) $(WIN_BUILD) tools/screens.sh $(WIN_BUILD) build/screens

bench: $(WIN_BUILD)/build.ninja
	$(AS_USER) cmake --build --preset windows --target $(SHIPPED_TARGETS) $(DEVICE_TARGET) hook_bench sonaro_bench
	$(AS_USER) $(BENCH) $(WIN_BUILD) tools/bench.sh $(WIN_BUILD)

clean:
	rm -rf build
