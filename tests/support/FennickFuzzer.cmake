# fennick_fuzzer(<name> SOURCES <files...> SEEDS <folder> SECONDS <n>): a libFuzzer target, built
# with clang when it is there (with AddressSanitizer and UndefinedBehaviorSanitizer), and a test
# that runs it for a bounded time from the seed folder (label "fuzz"). Source paths are relative
# to the project. SECONDS is the short run of every test run; FENNICK_FUZZ_SECONDS sets a longer one
# by hand: cmake -DFENNICK_FUZZ_SECONDS=600 build-test && ctest --test-dir build-test -L fuzz
find_program(FENNICK_CLANGXX NAMES clang++ clang++-14)
set(FENNICK_FUZZ_SECONDS "" CACHE STRING "Seconds each fuzzer runs (empty: each fuzzer's short run)")

function(fennick_fuzzer name)
  cmake_parse_arguments(F "" "SEEDS;SECONDS" "SOURCES" ${ARGN})
  if(NOT FENNICK_CLANGXX)
    message(STATUS "clang++ not found: the fuzzer ${name} is not built")
    return()
  endif()
  if(FENNICK_FUZZ_SECONDS)
    set(F_SECONDS ${FENNICK_FUZZ_SECONDS})
  endif()
  math(EXPR timeout "${F_SECONDS} + 120")
  set(program ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  set(sources)
  foreach(source ${F_SOURCES})
    list(APPEND sources ${PROJECT_SOURCE_DIR}/${source})
  endforeach()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/*.h ${PROJECT_SOURCE_DIR}/net/*.h)
  add_custom_command(OUTPUT ${program}
    COMMAND ${FENNICK_CLANGXX} -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined
            -fno-sanitize-recover=undefined -I${PROJECT_SOURCE_DIR} ${sources} -o ${program}
    DEPENDS ${sources} ${headers}
    COMMENT "Building the fuzzer ${name} with clang")
  add_custom_target(${name}_program ALL DEPENDS ${program})
  file(MAKE_DIRECTORY ${corpus})
  # New inputs go to the build's corpus; a crash leaves its input beside it, to become a test.
  add_test(NAME ${name}
    COMMAND ${program} -max_total_time=${F_SECONDS} -timeout=10 -rss_limit_mb=2048
            -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/${name}- ${corpus} ${F_SEEDS})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT ${timeout})
endfunction()
