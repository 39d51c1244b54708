# zeto_library(NAME [DIRS dir...] [SOURCES file...] [PUBLIC lib...] [PRIVATE lib...])
# A static library of every .cpp in the current folder (and in DIRS below it). Headers are included
# by their path under src/. With SOURCES, only those files of the folder: a smaller library that
# links less, for the executables that need no more; the folder's other library, made after it,
# leaves them out, so each file belongs to one library.
function(zeto_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;SOURCES;PUBLIC;PRIVATE" ${ARGN})
    if(ARG_SOURCES)
        list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
        set_property(DIRECTORY APPEND PROPERTY ZETO_CLAIMED_SOURCES ${sources})
    else()
        set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
        foreach(dir IN LISTS ARG_DIRS)
            list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
                 ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
        endforeach()
        file(GLOB sources CONFIGURE_DEPENDS ${patterns})
        get_property(claimed DIRECTORY PROPERTY ZETO_CLAIMED_SOURCES)
        if(claimed)
            list(REMOVE_ITEM sources ${claimed})
        endif()
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# zeto_test(NAME LIBS lib... [DIR subfolder] [RESOURCE_LOCK name]): one GoogleTest executable of every
# .cpp in the current folder (or in DIR below it). Tests that share one RESOURCE_LOCK never run at the
# same time: the test desktop has one display, one focus and one selection. Each test carries its
# folder's name as a CTest label (`ctest -L '^player$'`, which `./zeto test player` runs).
function(zeto_test name)
    cmake_parse_arguments(ARG "" "DIR;RESOURCE_LOCK" "LIBS" ${ARGN})
    get_filename_component(area ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(dir ${CMAKE_CURRENT_SOURCE_DIR})
    if(ARG_DIR)
        set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR})
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} zeto_testsupport GTest::gmock GTest::gtest)
    target_compile_definitions(${name} PRIVATE ZETO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                               ZETO_BINARY_DIR="${CMAKE_BINARY_DIR}")
    if(ARG_RESOURCE_LOCK)
        # Started first: the locked tests run one at a time, and their chain bounds the whole run.
        # They play on a sink of their own, so the sound of tests running beside them is not theirs.
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                             PROPERTIES TIMEOUT 240 RESOURCE_LOCK ${ARG_RESOURCE_LOCK} COST 10
                                        ENVIRONMENT PULSE_SINK=desktopsink LABELS ${area})
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 240 LABELS ${area})
    endif()
endfunction()

# zeto_selftest_mode(SWITCH): `zetoreader SWITCH` is a test that expects exit 0.
macro(zeto_selftest_mode switch)
    set(ZETO_SELFTEST_MODES "${ZETO_SELFTEST_MODES};${switch}" CACHE INTERNAL "")
endmacro()
set(ZETO_SELFTEST_MODES "" CACHE INTERNAL "")

# zeto_process_test(NAME [RESOURCE_LOCK name] [ENVIRONMENT_MODIFICATION mod...] COMMAND cmd...): a
# whole program as one test, on the test desktop only, in a throwaway home of its own, so it runs
# beside the suites and never sees another run's files.
function(zeto_process_test name)
    cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "ENVIRONMENT_MODIFICATION;COMMAND" ${ARGN})
    add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tools/ci/own-home.sh ${ARG_COMMAND})
    set_tests_properties(${name} PROPERTIES TIMEOUT 240 SKIP_RETURN_CODE 77 COST 20)
    if(ARG_RESOURCE_LOCK)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
    endif()
    if(ARG_ENVIRONMENT_MODIFICATION)
        set_tests_properties(${name} PROPERTIES
                             ENVIRONMENT_MODIFICATION "${ARG_ENVIRONMENT_MODIFICATION}")
    endif()
endfunction()

# Every resource the executables find beside them, for a build of a few targets (`./zeto test AREA`).
add_custom_target(zeto_resources)

# zeto_resource_copies(TARGET FOLDER file...): a target that copies the files into
# Resources/FOLDER beside the executables (where the application looks for its resources).
function(zeto_resource_copies target folder)
    set(outputs)
    foreach(source IN LISTS ARGN)
        get_filename_component(name ${source} NAME)
        set(output ${CMAKE_BINARY_DIR}/Resources/${folder}/${name})
        add_custom_command(OUTPUT ${output} DEPENDS ${source}
                           COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${output})
        list(APPEND outputs ${output})
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${outputs})
    add_dependencies(zeto_resources ${target})
endfunction()

# zeto_module(name FILE file SOURCES src... LIBS lib...): one of the application's own modules,
# opened with dlopen on first use (platform/paths/AppModules.h), built beside the executable as
# lib<FILE>.so and installed to lib/zetoreader; only its extern "C" entry points are visible.
function(zeto_module name)
    cmake_parse_arguments(ARG "" "FILE" "SOURCES;LIBS" ${ARGN})
    add_library(${name} MODULE ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${ARG_FILE}
                          LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                          CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    install(TARGETS ${name} LIBRARY DESTINATION lib/zetoreader)
endfunction()
