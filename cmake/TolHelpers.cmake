# Build helpers: engine modules, test programs and benchmarks are picked up
# from their folders, so adding a file or a test folder needs no build edit.

# eng_module(<name> DEPS <targets...>)
# Builds engine/<name>/ as the static library eng_<name>. A folder with its
# own CMakeLists.txt builds itself (it must define eng_<name>).
function(eng_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  if(EXISTS ${dir}/CMakeLists.txt)
    set(ENG_MODULE_DEPS ${M_DEPS})
    add_subdirectory(${name})
    return()
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  if(srcs)
    add_library(eng_${name} STATIC ${srcs})
    target_include_directories(eng_${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(eng_${name} PUBLIC ${M_DEPS})
  else()
    add_library(eng_${name} INTERFACE)
    target_include_directories(eng_${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(eng_${name} INTERFACE ${M_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY ENG_MODULES eng_${name})
endfunction()

# The environment every test and benchmark runs in: no sound card, no X
# server, the packaged content plus the build's overlay, and a per-user
# folder inside the build so tests never touch the real one.
set(TOL_TEST_ENV
  "SDL_AUDIODRIVER=dummy"
  "SDL_VIDEODRIVER=offscreen"
  "TOL_CONTENT_ROOT=${TOL_CONTENT_DIR}"
  "TOL_CONTENT_OVERLAY=${TOL_OVERLAY_DIR}"
  "TOL_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "TOL_BUILD_DIR=${CMAKE_BINARY_DIR}"
  "TOLMERIC_USER_DIR=${CMAKE_BINARY_DIR}/test-user")

# tol_test(<name> LABEL <label> SOURCES <files...> [LIBS <targets...>])
# Links only LIBS when given (so one module's tests build while others are
# being changed), else the whole game and engine.
function(tol_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(NOT T_LIBS)
    set(T_LIBS tolgame engine)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # gtest_discover_tests splits a list-valued ENVIRONMENT, so the test
  # environment is set by running every test program through `cmake -E env`.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${TOL_TEST_ENV}")
  # Several xvfb-run -a started at once can race for one display number.
  set(extra_props)
  if(T_LABEL STREQUAL "e2e")
    set(extra_props RESOURCE_LOCK xvfb)
  endif()
  gtest_discover_tests(${name}
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${T_LABEL} ${extra_props})
  set_property(GLOBAL APPEND PROPERTY TOL_TESTS_${T_LABEL} ${name})
endfunction()

# tol_bench(<name> SOURCES <files...> [LIBS <targets...>]): a Google Benchmark
# program (linking only LIBS when given, else the whole game and engine), also
# run once briefly by CTest so it cannot rot.
function(tol_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  if(NOT B_LIBS)
    set(B_LIBS tolgame engine)
  endif()
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  add_test(NAME ${name}_smoke COMMAND ${name} --benchmark_min_time=0.01)
  set_tests_properties(${name}_smoke PROPERTIES LABELS bench ENVIRONMENT "${TOL_TEST_ENV}")
endfunction()
