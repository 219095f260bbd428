# Quick start: `make run` builds and starts Quorvel, `make test` builds and runs every test.
# Both first install whatever Debian packages are missing (tools/install-deps.sh).

BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: all deps configure build run test bench format clean

all: build

deps:
	@tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Runs in build/run, which holds the catalog files of this trial, with the demo diskettes
# stacked in A: (F12 puts the next one in). The trial works on its own copies of the demo
# images (Add/Check writes a serial number into one), made once. Printouts go to a file there,
# so printing works on a machine without a printer.
DEMO_DISKS ?= games letters backup nolabel
DEMO ?= $(foreach d,$(DEMO_DISKS),--drive A=demo/$(d).img)
run: build
	@mkdir -p $(BUILD)/run/demo
	@for d in $(DEMO_DISKS); do [ -e $(BUILD)/run/demo/$$d.img ] || \
	  cp $(BUILD)/share/quorvel/demo/$$d.img $(BUILD)/run/demo/; done
	@echo "quorvel: printouts go to $(BUILD)/run/printout.txt" \
	  "(for a printer: make run ARGS=\"--printer '|lp'\")"
	@cd $(BUILD)/run && ../quorvel --printer printout.txt $(DEMO) $(ARGS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@$(BUILD)/quorvel_bench
	@tools/bench-idle.sh $(BUILD)/quorvel
	@bench/addcheck-vs-mdir.sh $(BUILD)/quorvel
	@tools/bench-cli.sh $(BUILD)

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD)
