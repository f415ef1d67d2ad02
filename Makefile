# The README's commands. `make play` sets the machine up, builds the player
# with its media file and starts the game in a window. `make test` sets the
# machine up, checks that the sources are formatted, builds the whole suite
# twice (optimised with assertions, then AddressSanitizer +
# UndefinedBehaviorSanitizer) and runs it, then builds and runs the sound
# tests, which share work with the mixing thread, under ThreadSanitizer, and
# each fuzz target briefly; it fails when any of them fails. The movie is
# authored once, by the optimised build, and the sanitizer build uses it.
#
# Under -j every build folder is driven by one recipe at a time: the
# optimised build authors the movie (`media`) before its own build and the
# sanitizer build both start, and the other builds have folders of their own.

PACKAGES := build-essential cmake pkg-config ninja-build googletest libgtest-dev libgmock-dev \
            libbenchmark-dev zlib1g-dev libpixman-1-dev clang-format \
            libfreetype-dev libfontconfig-dev fonts-wine fonts-dejavu-core \
            libsdl2-dev libvorbisidec-dev libvorbis-dev libstb-dev libcairo2-dev \
            clang libclang-rt-14-dev python3 libx11-dev xvfb xdotool x11-utils xfonts-base \
            imagemagick openbox x11-apps

JOBS ?= $(shell nproc)
CMAKE_COMMON := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

FUZZ_SECONDS ?= 30

# Every build keeps line tables only (-g1): stack traces and sanitizer
# reports name files and lines, and the suite compiles in far less time than
# with full debug information.

.PHONY: setup build media play test test-release test-asan test-tsan fuzz fuzz-smoke format \
        format-check clean

setup:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed$$' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "installing:" $$missing; \
	  export DEBIAN_FRONTEND=noninteractive; \
	  apt-get update -qq && apt-get install -y -qq --no-install-recommends $$missing >/dev/null; \
	fi

build/release/build.ninja: CMakeLists.txt | setup
	cmake -S . -B build/release $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithAsserts \
	  -DCMAKE_CXX_FLAGS_RELWITHASSERTS="-O2 -g1" -DCMAKE_C_FLAGS_RELWITHASSERTS="-O2 -g1"

# The sanitizer build runs no benchmark and authors no movie: it takes the
# optimised build's (see `media`).
build/asan/build.ninja: CMakeLists.txt | setup
	cmake -S . -B build/asan $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DORVEL_SANITIZE=ON \
	  -DORVEL_BENCH=OFF -DORVEL_MEDIA_FROM=$(CURDIR)/build/release \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1"

build/tsan/build.ninja: CMakeLists.txt | setup
	cmake -S . -B build/tsan $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DORVEL_SANITIZE_THREAD=ON \
	  -DORVEL_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1"

build: setup build/release/build.ninja
	cmake --build build/release -j $(JOBS)

# The movie's tables and media file, authored once by the optimised build.
media: setup build/release/build.ninja
	cmake --build build/release -j $(JOBS) --target movie_media

play: setup build/release/build.ninja
	cmake --build build/release -j $(JOBS) --target orvel
	./build/release/orvel

# After `media`, which the sanitizer build waits for too: the two builds then
# run side by side, each in its own folder.
test-release: media
	cmake --build build/release -j $(JOBS)
	ctest --test-dir build/release --output-on-failure -j $(JOBS)

test-asan: media build/asan/build.ninja
	cmake --build build/asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build/asan --output-on-failure -j $(JOBS)

# Only the sound tests: the rest of the program runs on one thread.
test-tsan: setup build/tsan/build.ninja
	cmake --build build/tsan -j $(JOBS) --target sound_tests
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --test-dir build/tsan -R '^sound_tests\.' --output-on-failure -j $(JOBS)

build/fuzz/build.ninja: CMakeLists.txt | setup
	CC=clang CXX=clang++ cmake -S . -B build/fuzz $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug \
	  -DORVEL_FUZZ=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1"

fuzz: setup build/fuzz/build.ninja
	cmake --build build/fuzz -j $(JOBS) --target fuzz_targets

# Each target runs on a scratch copy of its seed corpus, so the repository's
# corpus only changes by hand; any crash, leak or sanitizer report fails.
fuzz-smoke: fuzz
	@set -e; for target in build/fuzz/fuzz/*Fuzz; do \
	  [ -x "$$target" ] || continue; \
	  name=$$(basename $$target Fuzz); scratch=$$(mktemp -d); \
	  echo "fuzzing $$name for $(FUZZ_SECONDS) s"; \
	  "$$target" $$scratch fuzz/corpus/$$name -max_total_time=$(FUZZ_SECONDS) \
	    -artifact_prefix=build/fuzz/$$name- -print_final_stats=1 2>build/fuzz/$$name.log \
	    || { tail -40 build/fuzz/$$name.log; rm -rf $$scratch; exit 1; }; \
	  grep -E '^stat::number_of_executed_units' build/fuzz/$$name.log || true; \
	  rm -rf $$scratch; \
	done

# The format check first: a file out of format fails the run before
# anything builds. The suites then run side by side under -j.
test: format-check
	@$(MAKE) --no-print-directory test-release test-asan test-tsan fuzz-smoke

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

# Fails when a tracked source differs from what the committed .clang-format
# makes of it, naming each such file (`make format` rewrites them).
format-check: setup
	@sources=$$(git ls-files '*.h' '*.cpp') || exit 1; \
	report=$$(printf '%s\n' $$sources | xargs clang-format --dry-run --Werror 2>&1) && exit 0; \
	files=$$(printf '%s\n' "$$report" | sed -nE 's/^([^:]+):[0-9]+:[0-9]+: (warning|error): .*/\1/p' | sort -u); \
	if [ -n "$$files" ]; then \
	  echo "out of format (make format rewrites them):"; printf '  %s\n' $$files; \
	else \
	  printf '%s\n' "$$report"; \
	fi; \
	exit 1

clean:
	rm -rf build
