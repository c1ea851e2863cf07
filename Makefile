# Two entry points on a fresh Debian machine:
#   make run   installs what is missing, builds the programs and runs the
#              builder: the scenario files appear next to build/bin/genera_scenario
#   make test  installs what is missing, builds everything with warnings as
#              errors, and runs every test; then, through
#              tools/ci_sanitizzatori_fuzz.sh, every test again under
#              AddressSanitizer and UndefinedBehaviorSanitizer in a Debug build
#              (build-asan) and each fuzz target for 60 s (build-fuzz); last,
#              the Windows programs under wine (make test-windows)
BUILD ?= build
CMAKE_SETUP = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

.PHONY: run test build deps clean

deps:
	./tools/installa_dipendenze.sh

# Only what make run runs, with the compiler's warnings left as warnings
# (said each time: the cache keeps ON after make build).
run: deps
	$(CMAKE_SETUP) -DSCENARIO_WERROR=OFF
	cmake --build $(BUILD) --target genera_scenario compila_scenario mostra_scenario
	$(BUILD)/bin/genera_scenario

# Everything: the programs, the tests, the fuzz replays. Warnings are errors.
build: deps
	$(CMAKE_SETUP) -DSCENARIO_WERROR=ON
	cmake --build $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j2
	./tools/ci_sanitizzatori_fuzz.sh
	$(MAKE) test-windows

# The Windows program, cross-compiled with mingw-w64:
#   make windows       $(WIN64_BUILD)/bin/genera_scenario.exe (64-bit) and
#                      $(WIN32_BUILD)/bin/genera_scenario.exe (32-bit)
#                      and the authors' tools compila_scenario.exe and
#                      mostra_scenario.exe beside each
#   make dist          $(DIST_ZIP): the zip for Windows users
#   make test-windows  runs the builder under wine and compares its files
#                      with the Linux program's (tests/windows/prova_wine.sh);
#                      then the tools against their Linux twins and the zip
#                      (tests/windows/prova_strumenti_wine.sh), and a tool
#                      in a console of its own with a screenshot
#                      (tests/windows/prova_console_wine.sh); make test
#                      runs it too
WIN64_BUILD ?= build-win64
WIN32_BUILD ?= build-win32
DIST_ZIP ?= build-dist/scenario_builder-windows.zip
WINDOWS_CMAKE = -G Ninja -DCMAKE_BUILD_TYPE=Release -DSCENARIO_TESTS=OFF -DSCENARIO_WERROR=ON

.PHONY: windows dist test-windows clean-windows

windows: deps
	./tools/installa_dipendenze.sh g++-mingw-w64-x86-64 g++-mingw-w64-i686
	cmake -S . -B $(WIN64_BUILD) $(WINDOWS_CMAKE) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
	cmake --build $(WIN64_BUILD)
	cmake -S . -B $(WIN32_BUILD) $(WINDOWS_CMAKE) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
	cmake --build $(WIN32_BUILD)

dist: build windows
	./tools/installa_dipendenze.sh zip
	mkdir -p $(dir $(DIST_ZIP))
	./tools/distribuzione/crea_zip.sh $(WIN64_BUILD) $(WIN32_BUILD) $(DIST_ZIP) $(BUILD)/bin/compila_scenario

test-windows: build windows dist
	./tests/windows/prova_wine.sh $(BUILD) $(WIN64_BUILD) $(WIN32_BUILD)
	./tests/windows/prova_strumenti_wine.sh $(BUILD) $(WIN64_BUILD) $(WIN32_BUILD) $(DIST_ZIP)
	./tests/windows/prova_console_wine.sh $(WIN64_BUILD)

# Every build folder the targets above make.
clean: clean-windows
	rm -rf $(BUILD) build-asan build-fuzz

clean-windows:
	rm -rf $(WIN64_BUILD) $(WIN32_BUILD) $(dir $(DIST_ZIP))
