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

# A test that needs no database.
function(jxc_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE jxc_testsupport Qt6::Test ${ARG_DEPENDS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TIMEOUT 300)
endfunction()

# A test that runs once on SQLite and once on the throw-away PostgreSQL server.
function(jxc_add_db_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE jxc_testsupport Qt6::Test ${ARG_DEPENDS})
  add_test(NAME ${name}_sqlite COMMAND ${name})
  set_tests_properties(${name}_sqlite PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;JXC_TEST_BACKEND=sqlite"
    TIMEOUT 300)
  add_test(NAME ${name}_postgres COMMAND ${name})
  set_tests_properties(${name}_postgres PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;JXC_TEST_BACKEND=postgres;JXC_PG_CONN=${JXC_PG_DIR}/conn.ini"
    FIXTURES_REQUIRED pgserver
    TIMEOUT 300)
endfunction()
