# Two entry points on a fresh Debian machine:
#   make run   installs what is missing, builds, and runs the builder: the
#              scenario files appear next to build/bin/genera_scenario
#   make test  installs what is missing, builds, and runs every test
#              (then, through tools/ci_sanitizzatori_fuzz.sh, every test
#              again under AddressSanitizer and UndefinedBehaviorSanitizer in
#              build-asan, and each fuzz target for 60 s in build-fuzz)
BUILD ?= build

.PHONY: run test build deps clean

deps:
	./tools/installa_dipendenze.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)

run: build
	$(BUILD)/bin/genera_scenario

test: build
	cd $(BUILD) && ctest --output-on-failure -j2
	./tools/ci_sanitizzatori_fuzz.sh

clean:
	rm -rf $(BUILD)
	rm -rf build-asan build-fuzz
