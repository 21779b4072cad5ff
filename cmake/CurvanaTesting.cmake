# curvana_add_test(NAME SOURCES... LIBS ...): a GoogleTest executable run twice by CTest,
# once under the C locale and once under ru_RU.UTF-8 (comma decimal separator), so that no
# test depends on the machine's locale.
find_package(GTest QUIET)

# In the sanitized tree, leaks inside the system's font libraries are not reported (see
# tests/lsan-suppressions.txt).
set(CURVANA_LEAK_OPTIONS "")
if(CURVANA_SANITIZE)
    set(CURVANA_LEAK_OPTIONS ";LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan-suppressions.txt")
endif()

function(curvana_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "LANG=C;LC_ALL=C;QT_QPA_PLATFORM=offscreen${CURVANA_LEAK_OPTIONS}")
    add_test(NAME ${name}.ru COMMAND ${name})
    set_tests_properties(${name}.ru PROPERTIES
        ENVIRONMENT "LANG=ru_RU.UTF-8;LC_ALL=ru_RU.UTF-8;QT_QPA_PLATFORM=offscreen${CURVANA_LEAK_OPTIONS}")
endfunction()
