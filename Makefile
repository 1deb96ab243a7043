# Tabulant: the two everyday commands are `make run` and `make test`.
BUILD   ?= build
PREFIX  ?= /usr/local
DESTDIR ?=
JOBS    ?= $(shell nproc)
# What the program is made of: the image, the attribute tool, the alert for
# scripts, the help page.
PROGRAM := tabulant tbt-attr tbt-alert tabulant_docs
BUILD_TOOL := cmake --build $(BUILD) -j $(JOBS)

.PHONY: all deps deps-program configure configure-program build program test run install \
        uninstall bench clean

all: build

deps:
	@bash scripts/install-deps all

deps-program:
	@bash scripts/install-deps program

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

run: deps program
	@bash scripts/run-sample $(BUILD)

install: program
	@bash scripts/install $(BUILD) "$(DESTDIR)" "$(PREFIX)"

uninstall:
	@bash scripts/uninstall $(BUILD) "$(DESTDIR)" "$(PREFIX)"

bench: build
	@bash bench/run $(BUILD)

clean:
	rm -rf $(BUILD)
