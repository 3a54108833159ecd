# Helpers shared by every folder of the tree.
#
# Sources are picked up by folder: adding a unit means adding its .h/.cpp pair
# in the right folder, nothing else.

# tav_glob_sources(<out-var> <dir>...) : the .cpp files of the given folders.
function(tav_glob_sources out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# tav_add_test_program(<label> SOURCES_DIR <dir> LIBS <libs...>)
# One GoogleTest program per folder; every test it holds carries <label>.
function(tav_add_test_program label)
  cmake_parse_arguments(T "" "SOURCES_DIR" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${T_SOURCES_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  set(target ${label}_tests)
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE TavTestSupport ${T_LIBS})
  gtest_discover_tests(${target}
    TEST_PREFIX "${label}."
    PROPERTIES LABELS ${label}
    DISCOVERY_TIMEOUT 60)
endfunction()
