# make run   installs what is missing, builds and starts Ventalio on the bundled shop
# make test  installs what is missing, builds and runs every test
.PHONY: all deps configure programs build run test bench clean

all: build

deps:
	@scripts/install-deps.sh

build/CMakeCache.txt: | deps
	cmake --preset default

configure: deps build/CMakeCache.txt

build: configure
	cmake --build --preset default

# The two programs only, so that a first run does not wait for the tests.
programs: configure
	cmake --build --preset default --target ventalio ventalio-console

# The shop's folder is also its definitions folder, where the dictionary is.
run: programs
	cd apps/ventalio && ../../build/bin/ventalio "/DPATH:'$(CURDIR)/apps/ventalio'"

test: build
	ctest --preset default

bench: build
	@for b in build/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
