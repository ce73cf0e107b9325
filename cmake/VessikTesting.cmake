# vessik_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>] [QT])
#
# Builds one GoogleTest binary and registers its tests with CTest. QT marks a
# test that needs a QApplication: it links the shared Qt test main and runs
# on the offscreen platform. Labels default to "unit". With VESSIK_UNITY_BUILD its files compile
# in batches, as every target's do.
# With VESSIK_TEST_PER_PROGRAM each test program is one CTest test that runs all its tests in
# one process: the start-up of a process per test is most of a whole run's time on few cores.
# X11 marks a test of where windows go, which only a real X display shows: its program runs
# whole on a virtual X display of its own, once bare and once under a window manager
# (<name>_wm).
if(VESSIK_BUILD_TESTS)
  find_package(GTest REQUIRED)
  find_program(VESSIK_XVFB Xvfb)
  find_program(VESSIK_WINDOW_MANAGER openbox)
endif()

function(vessik_add_test name)
  if(NOT VESSIK_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "QT;X11" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(T_QT)
    target_link_libraries(${name} PRIVATE ${T_LIBS} vk_qt_test_main GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    VESSIK_PROGRAM_FOLDER="${VESSIK_PROGRAM_FOLDER}"
    VESSIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # Tests load libraries from the program folder, as the programs do.
  set_target_properties(${name} PROPERTIES BUILD_RPATH "${VESSIK_PROGRAM_FOLDER}")
  if(T_X11)
    set(run_on_x ${CMAKE_SOURCE_DIR}/testsupport/run-on-x-display.sh)
    # Where windows go is no memory question, and the host's X and font libraries keep
    # allocations until exit: the sanitized build leaves these tests out.
    if(VESSIK_SANITIZE)
      return()
    endif()
    if(NOT VESSIK_XVFB OR NOT VESSIK_WINDOW_MANAGER)
      message(WARNING "${name} needs Xvfb and openbox (scripts/install-deps.sh); not registered")
      return()
    endif()
    add_test(NAME ${name} COMMAND ${run_on_x} $<TARGET_FILE:${name}>)
    add_test(NAME ${name}_wm COMMAND ${run_on_x} --window-manager $<TARGET_FILE:${name}>)
    set_tests_properties(${name} ${name}_wm PROPERTIES LABELS "${T_LABELS}")
  elseif(VESSIK_TEST_PER_PROGRAM)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      LABELS "${T_LABELS}"
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  else()
    gtest_discover_tests(${name}
      PROPERTIES LABELS "${T_LABELS}"
                 ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
