# Tabulant: the two everyday commands are `make run` and `make test`.
BUILD   ?= build
PREFIX  ?= /usr/local
DESTDIR ?=
JOBS    ?= $(shell nproc)
# What the program is made of: the image, the attribute tool, the alert for
# scripts, the help page.
PROGRAM := tabulant tbt-attr tbt-alert tabulant_docs
BUILD_TOOL := cmake --build $(BUILD) -j $(JOBS)

.PHONY: all deps deps-program deps-run configure configure-program build program test run install \
        uninstall bench deb clean

all: build

deps:
	@bash scripts/install-deps all

deps-program:
	@bash scripts/install-deps program

# make run needs the program's packages, the virtual X server and the sample's
# tools, not the test packages.
deps-run:
	@bash scripts/install-deps run

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null

configure-program: deps-program
	@cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null

build: configure
	@$(BUILD_TOOL) -- --no-print-directory

program: configure-program
	@$(BUILD_TOOL) --target $(PROGRAM) -- --no-print-directory

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: deps-run program
	@bash scripts/run-sample $(BUILD)

install: program
	@bash scripts/install $(BUILD) "$(DESTDIR)" "$(PREFIX)"

uninstall:
	@bash scripts/uninstall $(BUILD) "$(DESTDIR)" "$(PREFIX)"

# The Debian package, built from a copy of the tree: $(BUILD)/tabulant_VERSION_ARCH.deb
deb: deps
	@JOBS=$(JOBS) bash scripts/make-deb . $(BUILD)

bench: build
	@bash bench/run $(BUILD)

clean:
	rm -rf $(BUILD)
