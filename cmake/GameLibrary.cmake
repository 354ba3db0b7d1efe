# game_library(<target> [DEPS <targets>...])
# One static library per source folder, built from every .cpp of that folder.
# Sources are globbed so that adding a file to a folder needs no edit here.
# A folder with headers only becomes an interface library.
function(game_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE;INCLUDES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(name ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  endforeach()
  if(sources)
    set(scope PUBLIC)
    add_library(${target} STATIC ${sources})
  else()
    set(scope INTERFACE)
    add_library(${target} INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${GAME_ROOT} ${ARG_INCLUDES})
  target_compile_features(${target} ${scope} cxx_std_20)
  if(ARG_DEPS)
    target_link_libraries(${target} ${scope} ${ARG_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY GAME_LIBRARIES ${target})
endfunction()

# game_link_optimised(<target>): links the program from the objects'
# intermediate form when the build optimises at link time (GAME_LTO).
function(game_link_optimised target)
  if(GAME_LTO_ACTIVE)
    target_link_options(${target} PRIVATE -flto=auto)
  endif()
endfunction()

# game_test_options(<target>): the compile options of test sources. Under the
# sanitizers they are not optimised: that halves their compile time, while the
# code they test keeps its optimisation.
function(game_test_options target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Sanitize>:-O0>)
endfunction()

# game_test(<target> DIR <folder> DEPS <targets>...)
# One GoogleTest program per mirrored source folder under tests/.
function(game_test target)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set_property(GLOBAL APPEND PROPERTY GAME_TESTS ${target})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} game_test_data GTest::gtest GTest::gtest_main GTest::gmock)
  # The data folder is read at run time (tests/support/TestData.h), so that
  # the objects do not depend on the clone.
  file(WRITE ${CMAKE_BINARY_DIR}/tests/${target}.data "${ARG_DIR}/data\n")
  game_test_options(${target})
  target_compile_options(${target} PRIVATE -include tests/support/TestData.h)
  # Generous: a sanitizer build runs several times slower.
  set(discover WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests DISCOVERY_TIMEOUT 60)
  # Scratch folders (testing::TempDir()) lie in the build folder, so that runs
  # in two build folders at once never share one.
  set(scratch ${CMAKE_BINARY_DIR}/tests/scratch)
  file(MAKE_DIRECTORY ${scratch})
  set(scratch_env "TEST_TMPDIR=set:${scratch}/")
  gtest_discover_tests(${target} ${discover} PROPERTIES TIMEOUT 300 ENVIRONMENT_MODIFICATION "${scratch_env}")
endfunction()
