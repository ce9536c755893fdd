# libFuzzer targets for the parsers of outside bytes: the best-score file and
# the WAVE reader (alone and behind the SDL audio library's stream open).
#
# The project builds with g++, which has no libFuzzer, so each fuzzer is built
# by clang++ directly from the few sources it needs. CTest runs each one for a
# short while from its seed corpus (label "fuzz"); the sanitizer build skips
# them (label "no-sanitize": they carry their own sanitizers). For a long run:
#   <build>/tests/fuzz/fuzz_wav_reader -jobs=8 -workers=8 -runs=10000000 \
#       <build>/tests/fuzz/work/wav_reader <repo>/tests/fuzz/corpus/wav
option(TINDARA_BUILD_FUZZERS "Build the libFuzzer targets when clang++ is found" ON)
# The fuzzers are built by the build machine's clang++ for the build machine,
# which a cross build's libraries do not fit.
if(CMAKE_CROSSCOMPILING)
  set(TINDARA_BUILD_FUZZERS OFF)
endif()
set(TINDARA_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzzer runs under CTest")

find_program(TINDARA_FUZZ_CLANGXX NAMES clang++ clang++-14 clang++-15 clang++-16)

# clang++ alone is not enough: libFuzzer and the sanitizer run-times come in
# their own package (Debian: libclang-rt-14-dev). Try a one-line fuzzer, until
# it builds once.
if(TINDARA_BUILD_FUZZERS AND TINDARA_FUZZ_CLANGXX AND NOT TINDARA_FUZZ_WORKS)
  set(probe ${CMAKE_CURRENT_BINARY_DIR}/fuzz_probe)
  file(WRITE ${probe}.cpp
       "#include <cstddef>\n#include <cstdint>\n"
       "extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
  execute_process(
    COMMAND ${TINDARA_FUZZ_CLANGXX} -fsanitize=fuzzer,address,undefined ${probe}.cpp -o ${probe}
    RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(probe_result EQUAL 0)
    set(TINDARA_FUZZ_WORKS ON CACHE INTERNAL "clang++ can build libFuzzer targets")
  else()
    set(TINDARA_FUZZ_WORKS OFF CACHE INTERNAL "clang++ can build libFuzzer targets")
  endif()
endif()

if(TINDARA_BUILD_FUZZERS AND TINDARA_FUZZ_CLANGXX AND TINDARA_FUZZ_WORKS)
  set(tindara_fuzz_dir ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
  set(tindara_fuzz_corpus ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus)
  set(tindara_fuzz_flags
      -std=c++20 -g -O1 -fno-omit-frame-pointer
      -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
      -Wall -Wextra -Werror
      -I${PROJECT_SOURCE_DIR} -I${TINDARA_GENERATED_DIR})

  add_custom_target(fuzzers ALL)

  # tindara_add_fuzzer(<name> SOURCES <files from the repository root>
  #                    [CFLAGS <extra compile flags>] [LIBS <link flags>]
  #                    CORPUS <seed folders> [ENV <VAR=value ...>]
  #                    [RUN <extra libFuzzer flags for the CTest run>])
  # builds <build>/tests/fuzz/<name> and registers the CTest run <name>.
  function(tindara_add_fuzzer name)
    cmake_parse_arguments(FUZZ "" "" "SOURCES;CFLAGS;LIBS;CORPUS;ENV;RUN" ${ARGN})
    set(objects)
    file(MAKE_DIRECTORY ${tindara_fuzz_dir}/${name}.dir)
    foreach(source ${FUZZ_SOURCES})
      string(MAKE_C_IDENTIFIER ${source} stem)
      set(object ${tindara_fuzz_dir}/${name}.dir/${stem}.o)
      add_custom_command(
        OUTPUT ${object}
        COMMAND ${TINDARA_FUZZ_CLANGXX} ${tindara_fuzz_flags} ${FUZZ_CFLAGS}
                -MD -MF ${object}.d -c ${PROJECT_SOURCE_DIR}/${source} -o ${object}
        DEPENDS ${PROJECT_SOURCE_DIR}/${source}
        DEPFILE ${object}.d
        COMMENT "Fuzzer ${name}: compiling ${source} with clang++"
        VERBATIM COMMAND_EXPAND_LISTS)
      list(APPEND objects ${object})
    endforeach()
    set(program ${tindara_fuzz_dir}/${name})
    add_custom_command(
      OUTPUT ${program}
      COMMAND ${TINDARA_FUZZ_CLANGXX} ${tindara_fuzz_flags} ${objects} ${FUZZ_LIBS} -o ${program}
      DEPENDS ${objects}
      COMMENT "Fuzzer ${name}: linking"
      VERBATIM COMMAND_EXPAND_LISTS)
    add_custom_target(${name} DEPENDS ${program})
    add_dependencies(fuzzers ${name})

    # New inputs go to a work folder in the build tree; the seeds are only read.
    set(work ${tindara_fuzz_dir}/work/${name})
    set(artifacts ${tindara_fuzz_dir}/artifacts/${name}/)
    file(MAKE_DIRECTORY ${work} ${artifacts})
    add_test(NAME ${name}
             COMMAND ${program} -max_total_time=${TINDARA_FUZZ_SECONDS} -print_final_stats=1
                     ${FUZZ_RUN} -artifact_prefix=${artifacts} ${work} ${FUZZ_CORPUS})
    set_tests_properties(${name} PROPERTIES LABELS "fuzz;no-sanitize"
                         TIMEOUT 600)
    if(FUZZ_ENV)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${FUZZ_ENV}")
    endif()
  endfunction()

  tindara_add_fuzzer(fuzz_highscore
    SOURCES tests/fuzz/highscore_fuzz.cpp shell/highscore.cpp shell/highscore_posix.cpp rules/state.cpp
    CORPUS ${tindara_fuzz_corpus}/highscore)

  tindara_add_fuzzer(fuzz_wav_reader
    SOURCES tests/fuzz/wav_reader_fuzz.cpp sound/mix/wav_reader.cpp
    CORPUS ${tindara_fuzz_corpus}/wav)

  # The SDL library runs without a sound card on SDL's "dummy" driver. The seed
  # fast_rate_short.wav is a short file above the mixing rate that once came
  # out silent.
  if(TINDARA_BUILD_HOSTS)
    set(sdl_includes "$<TARGET_PROPERTY:SDL2::SDL2,INTERFACE_INCLUDE_DIRECTORIES>")
    tindara_add_fuzzer(fuzz_fsound_stream
      SOURCES tests/fuzz/fsound_stream_fuzz.cpp sound/sdl/fsound_sdl.cpp sound/mix/fsound_mixer.cpp
              sound/mix/wav_reader.cpp
      CFLAGS "$<$<BOOL:${sdl_includes}>:-I$<JOIN:${sdl_includes},$<SEMICOLON>-I>>"
      LIBS $<TARGET_LINKER_FILE:SDL2::SDL2>
      CORPUS ${tindara_fuzz_corpus}/wav
      ENV SDL_AUDIODRIVER=dummy)
  endif()
else()
  message(STATUS "No fuzzers: TINDARA_BUILD_FUZZERS is off, or clang++ with libFuzzer "
                 "(Debian: clang, libclang-rt-14-dev) is missing")
endif()
