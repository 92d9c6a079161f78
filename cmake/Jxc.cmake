# Build rules shared by every subsystem.
#
# A subsystem has two libraries: its routines, which may use Qt Core and Sql
# only, and its forms, which add Widgets and PrintSupport.  The routine
# libraries are checked by the test "layering": no routine source may include
# a header of Qt Gui, Widgets or PrintSupport.

set(JXC_ROUTINE_DIRS "" CACHE INTERNAL "")

function(jxc_routines_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Sql ${ARG_DEPENDS})
  set(JXC_ROUTINE_DIRS ${JXC_ROUTINE_DIRS} ${CMAKE_CURRENT_SOURCE_DIR} CACHE INTERNAL "")
endfunction()

function(jxc_forms_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Sql Qt6::Gui Qt6::Widgets Qt6::PrintSupport ${ARG_DEPENDS})
endfunction()

# Qt's test library tells every object of a test the absolute folders of
# its sources and build (QT_TESTCASE_SOURCEDIR, QT_TESTCASE_BUILDDIR), for
# QFINDTESTDATA, which no test uses.  Those folders would keep the compiler
# cache from serving a clone in another folder, so they are left out; a test
# finds what it needs at run time through its environment (jxc_test_environment).
get_target_property(_jxc_test_defs Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER _jxc_test_defs EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${_jxc_test_defs}")

# Every test runs offscreen, and finds the build folder of its own
# CMakeLists in JXC_TEST_OUTPUT (for files it leaves to be looked at).
function(jxc_test_properties test)
  set(environment QT_QPA_PLATFORM=offscreen JXC_TEST_OUTPUT=${CMAKE_CURRENT_BINARY_DIR} ${ARGN})
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300)
endfunction()

# Splits a part off the PostgreSQL run of a long database test, which ctest
# runs beside the rest: the test's functions of `part` (the test tells
# which, through inAnotherPart() in tests/support/testdb.h) run as
# <name>_<part>_postgres, those of no part as <name>_postgres.  With SQLITE
# the part is split off the SQLite run as well (<name>_<part>_sqlite);
# otherwise it stays in <name>_sqlite, whole where no part is split there.
function(jxc_add_db_test_part name part)
  cmake_parse_arguments(ARG "SQLITE" "" "" ${ARGN})
  add_test(NAME ${name}_${part}_postgres COMMAND ${name})
  jxc_test_properties(${name}_${part}_postgres JXC_TEST_BACKEND=postgres JXC_PG_CONN=${JXC_PG_DIR}/conn.ini JXC_TEST_PART=${part})
  set_tests_properties(${name}_${part}_postgres PROPERTIES FIXTURES_REQUIRED pgserver)
  _jxc_run_parts(${name}_postgres main)
  set_property(GLOBAL APPEND PROPERTY JXC_PARTS_${name} ${part})
  if(ARG_SQLITE)
    add_test(NAME ${name}_${part}_sqlite COMMAND ${name})
    jxc_test_properties(${name}_${part}_sqlite JXC_TEST_BACKEND=sqlite JXC_TEST_PART=${part})
    set_property(GLOBAL APPEND PROPERTY JXC_SQLITE_PARTS_${name} ${part})
  endif()
  # The SQLite run keeps every part not split off it.
  get_property(sqliteParts GLOBAL PROPERTY JXC_SQLITE_PARTS_${name})
  if(sqliteParts)
    get_property(kept GLOBAL PROPERTY JXC_PARTS_${name})
    list(REMOVE_ITEM kept ${sqliteParts})
    list(JOIN kept "," kept)
    _jxc_run_parts(${name}_sqlite "main,${kept}")
  endif()
  jxc_long_test(${name})
endfunction()

# The parts a run of a test runs (JXC_TEST_PART: their names, apart by commas).
function(_jxc_run_parts test parts)
  get_test_property(${test} ENVIRONMENT environment)
  list(FILTER environment EXCLUDE REGEX "^JXC_TEST_PART=")
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment};JXC_TEST_PART=${parts}")
endfunction()

# A test that takes long: ctest starts its runs (and parts) before the
# others, so that the suite does not wait for it at its end.  Only for a
# build without times of an earlier run (CI from nothing); once ctest has
# those, it orders by them.
function(jxc_long_test name)
  foreach(test ${name} ${name}_sqlite ${name}_postgres)
    if(TEST ${test})
      set_tests_properties(${test} PROPERTIES COST 100)
    endif()
  endforeach()
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    if(test MATCHES "^${name}_.+_(postgres|sqlite)$")
      set_tests_properties(${test} PROPERTIES COST 100)
    endif()
  endforeach()
endfunction()

# Adds VAR=value settings to the environment of a test made by jxc_add_test
# or jxc_add_db_test (both runs of a database test).  Generator expressions
# may be used.
function(jxc_test_environment name)
  foreach(test ${name} ${name}_sqlite ${name}_postgres)
    if(TEST ${test})
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${ARGN})
    endif()
  endforeach()
endfunction()

# A test that needs no database.
function(jxc_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE jxc_testsupport jxc_window_watch Qt6::Test ${ARG_DEPENDS})
  add_test(NAME ${name} COMMAND ${name})
  jxc_test_properties(${name})
endfunction()

# A test that runs once on SQLite and once on the throw-away PostgreSQL server.
function(jxc_add_db_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE jxc_testsupport jxc_window_watch Qt6::Test ${ARG_DEPENDS})
  add_test(NAME ${name}_sqlite COMMAND ${name})
  jxc_test_properties(${name}_sqlite JXC_TEST_BACKEND=sqlite)
  add_test(NAME ${name}_postgres COMMAND ${name})
  jxc_test_properties(${name}_postgres JXC_TEST_BACKEND=postgres JXC_PG_CONN=${JXC_PG_DIR}/conn.ini)
  set_tests_properties(${name}_postgres PROPERTIES FIXTURES_REQUIRED pgserver)
endfunction()
