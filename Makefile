# Sonaro: `make run` runs the Linux edition on this desktop (`make run-windows`
# the Windows one under Wine), `make test` runs every test. Both install what
# is missing on a fresh Debian 12 machine first.

WIN_BUILD := build/windows
NATIVE_BUILD := build/native
LINUX_BUILD := build/linux
BENCH := tools/winebench.sh
LINUX_BENCH := tools/linuxbench.sh

.PHONY: all setup windows native linux test test-native test-windows test-linux run run-windows dist screens screens-linux bench bench-linux soak clean

all: windows native linux

setup:
	@tools/setup.sh

$(WIN_BUILD)/build.ninja: | setup
	cmake --preset windows >/dev/null

$(NATIVE_BUILD)/build.ninja: | setup
	cmake --preset native >/dev/null

windows: $(WIN_BUILD)/build.ninja
	cmake --build --preset windows

native: $(NATIVE_BUILD)/build.ninja
	cmake --build --preset native

$(LINUX_BUILD)/build.ninja: | setup
	cmake --preset linux >/dev/null

linux: $(LINUX_BUILD)/build.ninja
	cmake --build --preset linux

test: test-native test-windows test-linux

test-native: native
	ctest --preset native

test-windows: windows
	$(BENCH) $(WIN_BUILD) ctest --preset windows

# The Linux edition's tests beside a private X server, session bus and sound server.
test-linux: linux
	$(LINUX_BENCH) $(LINUX_BUILD) ctest --preset linux

run: linux
	tools/run_linux.sh $(LINUX_BUILD)

run-windows: windows
	tools/run.sh $(WIN_BUILD)

dist: windows linux
	tools/dist.sh $(WIN_BUILD) build/dist
	cd $(LINUX_BUILD) && cpack --config CPackConfig.cmake >/dev/null
	cp $(LINUX_BUILD)/package/sonaro_2.0_amd64.deb build/dist/
	@echo "dist: build/dist/sonaro_2.0_amd64.deb"

# The Linux surfaces in English and German at 100, 150 and 200 % scale.
screens-linux: linux
	$(LINUX_BENCH) $(LINUX_BUILD) /usr/bin/python3 tools/linux_shots.py screens $(LINUX_BUILD)/bin/sonaro $(LINUX_BUILD)/screens

screens: screens-linux

bench: windows bench-linux
	$(BENCH) $(WIN_BUILD) tools/bench.sh $(WIN_BUILD)

bench-linux: linux
	$(LINUX_BENCH) $(LINUX_BUILD) tools/linux_bench.sh $(LINUX_BUILD)
	$(LINUX_BENCH) $(LINUX_BUILD) /usr/bin/python3 tools/linux_bench_popup.py $(LINUX_BUILD)/bin/sonaro

# Ten minutes of random wheel notches and outside level changes against the
# real program; prints its handles, GDI objects and private memory at start
# and end. Not part of `make test`. SOAK_SECONDS=60 for a shorter run.
SOAK_SECONDS ?= 600
soak: windows
	cmake --build $(WIN_BUILD) --target sonaro_soak
	$(BENCH) $(WIN_BUILD) sh -c 'cd $(WIN_BUILD)/tests && WINEDLLOVERRIDES=winmm=n wine sonaro_soak.exe $(SOAK_SECONDS) 2>/dev/null'

clean:
	rm -rf build
