# Precompiled headers. Nearly every unit reads the JSON library (through Value.h) and the
# same standard headers, and every test also the test framework: parsing them once per
# target instead of once per unit is most of what a cold build spends. Each library and
# test program makes its own, so that every unit of it sees exactly its own flags.
set(KORVANE_PCH_HEADERS <nlohmann/json.hpp> <algorithm> <chrono> <cstdint> <filesystem> <functional> <map>
    <memory> <mutex> <optional> <string> <string_view> <vector>)
set(KORVANE_TEST_PCH_HEADERS ${KORVANE_PCH_HEADERS} <gtest/gtest.h>)

function(korvane_precompile_headers name)
    if(KORVANE_PCH)
        target_precompile_headers(${name} PRIVATE ${ARGN})
    endif()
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
            korvane_precompile_headers(${name} ${KORVANE_TEST_PCH_HEADERS})
        else()
            korvane_precompile_headers(${name} ${KORVANE_PCH_HEADERS})
        endif()
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
        target_compile_definitions(${name} PUBLIC KORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        target_compile_definitions(${name} INTERFACE KORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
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
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} korvane_test_support GTest::gmock GTest::gtest_main)
    korvane_precompile_headers(${name} ${KORVANE_TEST_PCH_HEADERS})
    set(environment "")
    if(KORVANE_SANITIZE)
        # Leaks inside system libraries that keep process-wide caches until exit.
        set(environment "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
    endif()
    # A test that cannot run here (GTEST_SKIP, say without an X server) counts as skipped.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 ENVIRONMENT "${environment}"
        SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()
