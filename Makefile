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
# With a display the shop opens on it (never on a virtual one); without one
# its demonstration script plays headless, saying each step in Spanish.
run: programs
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; then \
	  cd apps/ventalio && ../../build/bin/ventalio "/DPATH:'$(CURDIR)/apps/ventalio'"; \
	else \
	  echo "No hay pantalla: se reproduce la demostración apps/ventalio/demo.script."; \
	  cd apps/ventalio && VENTALIO_UI=headless VENTALIO_SCRIPT=demo.script \
	    ../../build/bin/ventalio "/DPATH:'$(CURDIR)/apps/ventalio'" && \
	  echo "Con una pantalla (DISPLAY), make run muestra las ventanas de la tienda."; \
	fi

test: build
	ctest --preset default

bench: build
	@for b in build/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
