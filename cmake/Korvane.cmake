# Precompiled headers. Nearly every unit reads the JSON library (through Value.h) and the
# same standard headers, and every test also the test framework: parsing them once per
# tree instead of once per unit is most of what a cold build spends. One header serves
# the libraries and one the tests; every target reuses them, as all are compiled with the
# same options (the compiler ignores a header made with other ones and says so).
set(KORVANE_PCH_HEADERS <nlohmann/json.hpp> <algorithm> <chrono> <cstdint> <filesystem> <functional> <map>
    <memory> <mutex> <optional> <string> <string_view> <vector>)
set(KORVANE_TEST_PCH_HEADERS ${KORVANE_PCH_HEADERS} <gtest/gtest.h>)

# Compile options for the tests' own code (the test programs, their support library and
# their header); the code under test keeps the tree's. The test script's optimised tree
# compiles the tests unoptimised: optimising them took a third of its compile time and
# tests nothing of the product.
set(KORVANE_TEST_COMPILE_OPTIONS "" CACHE STRING "Compile options added for the tests' own code")

# Makes the two shared headers; called once the test framework has been found.
function(korvane_add_precompiled_headers)
    if(NOT KORVANE_PCH)
        return()
    endif()
    set(empty ${PROJECT_BINARY_DIR}/korvane_pch.cpp)
    if(NOT EXISTS ${empty})
        file(WRITE ${empty} "")
    endif()
    add_library(korvane_pch OBJECT ${empty})
    target_precompile_headers(korvane_pch PRIVATE ${KORVANE_PCH_HEADERS})
    add_library(korvane_test_pch OBJECT ${empty})
    target_precompile_headers(korvane_test_pch PRIVATE ${KORVANE_TEST_PCH_HEADERS})
    target_link_libraries(korvane_test_pch PRIVATE GTest::gtest)
    target_compile_options(korvane_test_pch PRIVATE ${KORVANE_TEST_COMPILE_OPTIONS})
endfunction()

# `kind` is korvane_pch or korvane_test_pch.
function(korvane_precompile_headers name kind)
    if(KORVANE_PCH)
        target_precompile_headers(${name} REUSE_FROM ${kind})
    endif()
endfunction()

# Unity builds (KORVANE_UNITY, on for the test script's cold trees): the units of a
# target are compiled eight to a batch, so the headers they share are read, instantiated
# and optimised once per batch. File-local helpers (in anonymous namespaces) therefore
# need names no other unit of the same target uses.
function(korvane_unity_build name)
    if(NOT KORVANE_UNITY)
        return()
    endif()
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # Test fixtures in anonymous namespaces are fine in a batch; the compiler's warning
    # about them only applies to real headers.
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# Each library is made of the .cpp files directly inside its source folders (one, or
# several that form one layer). A library that has no sources yet becomes an
# interface library, so the layers can be wired before they are filled.
function(korvane_add_library name dir)
    cmake_parse_arguments(ARG "TEST_SUPPORT" "" "DEPS;EXCLUDE" ${ARGN})
    set(sources "")
    foreach(folder IN ITEMS ${dir} ${ARG_UNPARSED_ARGUMENTS})
        file(GLOB folder_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
        list(APPEND sources ${folder_sources})
    endforeach()
    foreach(excluded IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "/${excluded}$")
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        if(ARG_TEST_SUPPORT)
            target_compile_options(${name} PRIVATE ${KORVANE_TEST_COMPILE_OPTIONS})
            korvane_precompile_headers(${name} korvane_test_pch)
        else()
            korvane_precompile_headers(${name} korvane_pch)
        endif()
        korvane_unity_build(${name})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
        if(ARG_TEST_SUPPORT)
            # Only tests read files from the sources; the programs find theirs beside
            # them (see installedDataFolder).
            target_compile_definitions(${name} PUBLIC KORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
        endif()
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# One GoogleTest program per test folder; every test in it is registered with CTest.
function(korvane_add_test_suite name dir)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} korvane_test_support korvane_test_main GTest::gmock GTest::gtest)
    target_compile_options(${name} PRIVATE ${KORVANE_TEST_COMPILE_OPTIONS})
    korvane_precompile_headers(${name} korvane_test_pch)
    korvane_unity_build(${name})
    # Position-dependent: a test program is started once per test, and the loader would
    # otherwise relocate its whole image (large with the sanitizers) every time.
    target_link_options(${name} PRIVATE -no-pie)
    set(environment "")
    if(KORVANE_SANITIZE)
        # Leaks inside system libraries that keep process-wide caches until exit.
        set(environment "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
    endif()
    # A test that cannot run here (GTEST_SKIP, say without an X server) counts as skipped.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 ENVIRONMENT "${environment}"
        SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()
