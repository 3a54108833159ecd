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

# tav_add_layers(<target> [LINKS <libs>...] LAYERS <folder>... [EXCLUDE <sources>...])
# tav_add_layers(<target> [LINKS <libs>...] LAYER <folder> [DEPENDS <folder>...] [LAYER ...] [EXCLUDE ...])
# The folders of the current source folder, lowest first, as layers of
# <target>: each folder that exists and holds sources becomes the OBJECT
# library <target>_<folder>, linked to LINKS and to the layers it depends
# on, and all are linked into <target>. With LAYERS each folder depends on
# the one just below it; with LAYER each declares the folders below it
# that it uses (DEPENDS; none: LINKS only), and naming one that is not
# below it is an error. A folder missing today is picked up once it is
# created; until then a layer that depends on it gets its dependencies.
# Each layer's own outside dependencies are added to its object library by
# the caller. EXCLUDE names sources of the folders that another library
# builds (the caller lists its objects with tav_layer_objects). The layers'
# objects are listed for the layering test (tav_write_layer_objects).
function(tav_add_layers target)
  set(mode "")
  set(links)
  set(excluded)
  set(layers)
  set(current "")
  foreach(arg ${ARGN})
    if(arg MATCHES "^(LINKS|LAYERS|LAYER|DEPENDS|EXCLUDE)$")
      if(arg STREQUAL "DEPENDS" AND (current STREQUAL "" OR NOT mode STREQUAL "NAMED"))
        message(FATAL_ERROR "tav_add_layers(${target}): DEPENDS follows LAYER <folder>")
      endif()
      set(mode ${arg})
    elseif(mode STREQUAL "LINKS")
      list(APPEND links ${arg})
    elseif(mode STREQUAL "EXCLUDE")
      list(APPEND excluded ${arg})
    elseif(mode STREQUAL "LAYERS" OR mode STREQUAL "LAYER")
      if(arg IN_LIST layers)
        message(FATAL_ERROR "tav_add_layers(${target}): layer ${arg} given twice")
      endif()
      if(mode STREQUAL "LAYERS")
        set(deps_${arg} ${current})
      else()
        set(deps_${arg})
        set(mode NAMED)
      endif()
      list(APPEND layers ${arg})
      set(current ${arg})
    elseif(mode STREQUAL "DEPENDS")
      if(NOT arg IN_LIST layers OR arg STREQUAL current)
        message(FATAL_ERROR "tav_add_layers(${target}): layer ${current} depends on ${arg}, which is not a layer below it")
      endif()
      list(APPEND deps_${current} ${arg})
    else()
      message(FATAL_ERROR "tav_add_layers(${target}): unexpected ${arg}")
    endif()
  endforeach()
  file(RELATIVE_PATH library ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(layer ${layers})
    # The object libraries the layer links: those of its dependencies, or
    # for a dependency without sources what that one would link.
    set(uses_${layer})
    foreach(dep ${deps_${layer}})
      if(TARGET ${target}_${dep})
        list(APPEND uses_${layer} ${target}_${dep})
      else()
        list(APPEND uses_${layer} ${uses_${dep}})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES uses_${layer})
    tav_glob_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR}/${layer})
    if(excluded AND srcs)
      list(REMOVE_ITEM srcs ${excluded})
    endif()
    if(NOT srcs)
      continue()
    endif()
    set(lib ${target}_${layer})
    add_library(${lib} OBJECT ${srcs})
    target_link_libraries(${lib} PUBLIC ${links} ${uses_${layer}})
    target_link_libraries(${target} PRIVATE ${lib})
    tav_layer_objects(${library}/${layer} ${lib})
  endforeach()
endfunction()

# tav_layer_objects(<library>/<folder> <object library>)
# Counts the objects of <object library> as those of the layer (a folder
# of src/) for the layering test.
function(tav_layer_objects layer lib)
  set_property(GLOBAL APPEND PROPERTY TAV_LAYER_OBJECT_LIBRARIES "${layer}|${lib}")
endfunction()

# tav_write_layer_objects(<file> <out-var>)
# Writes, when the build is generated, one line per object library of a
# layer: "<library>/<folder>", a tab, then its objects separated by ";"
# (batches of sources under TAV_UNITY_BUILD). <out-var> receives the
# object libraries, for a target that reads their objects to depend on.
function(tav_write_layer_objects file out)
  get_property(entries GLOBAL PROPERTY TAV_LAYER_OBJECT_LIBRARIES)
  set(content "")
  set(libs)
  foreach(entry ${entries})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 layer)
    list(GET parts 1 lib)
    string(APPEND content "${layer}\t$<TARGET_OBJECTS:${lib}>\n")
    list(APPEND libs ${lib})
  endforeach()
  file(GENERATE OUTPUT "${file}" CONTENT "${content}")
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# tav_light_units(<target> <regex>)
# The sources of <target> whose file name matches <regex> compile at
# TAV_FORM_OPTIMIZATION: screens built once when they open, whose code gains
# nothing worth its build time from the full level. In batches, they make
# batches of their own, whose generated source carries the level; the rest
# keep the build type's.
function(tav_light_units target regex)
  if(NOT TAV_FORM_OPTIMIZATION OR NOT TARGET ${target})
    return()
  endif()
  set(level $<$<NOT:$<CONFIG:Debug>>:${TAV_FORM_OPTIMIZATION}>)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(unity ${target} UNITY_BUILD)
  get_target_property(size ${target} UNITY_BUILD_BATCH_SIZE)
  if(NOT size)
    set(size 8)
  endif()
  set(light 0)
  set(rest 0)
  foreach(src ${srcs})
    get_filename_component(name ${src} NAME)
    get_source_file_property(skip ${src} SKIP_UNITY_BUILD_INCLUSION)
    if(NOT name MATCHES "\\.cpp$" OR skip)
      continue()
    endif()
    if(name MATCHES "${regex}")
      if(NOT unity)
        set_property(SOURCE ${src} APPEND PROPERTY COMPILE_OPTIONS ${level})
      endif()
      math(EXPR batch "${light} / ${size}")
      set_source_files_properties(${src} PROPERTIES UNITY_GROUP light_${batch})
      math(EXPR light "${light} + 1")
    else()
      math(EXPR batch "${rest} / ${size}")
      set_source_files_properties(${src} PROPERTIES UNITY_GROUP rest_${batch})
      math(EXPR rest "${rest} + 1")
    endif()
  endforeach()
  if(NOT unity OR light EQUAL 0)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  math(EXPR last "(${light} - 1) / ${size}")
  foreach(batch RANGE ${last})
    set_source_files_properties(
      ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.dir/Unity/unity_light_${batch}_cxx.cxx
      PROPERTIES COMPILE_OPTIONS ${level})
  endforeach()
endfunction()

# tav_add_test_program(<label> SOURCES_DIR <dir> LIBS <libs...>)
# One GoogleTest program per folder. Each GoogleTest suite of it is one ctest
# test "<label>.<Suite>" carrying <label>: one process serves all the cases
# of a suite, and ctest runs the suites in parallel. The suites are listed
# after each link (cmake/TavTestSuites.cmake).
set(TAV_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/TavTestSuites.cmake" CACHE INTERNAL "")
function(tav_add_test_program label)
  cmake_parse_arguments(T "" "SOURCES_DIR" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${T_SOURCES_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  set(target ${label}_tests)
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE TavTestSupport ${T_LIBS})
  # A fixture in a source's unnamed namespace used by TEST_F's classes is
  # what the batches make look like a header's: not a fault here.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  # The programs' own code is assertions and fixtures: compiled lightly, it
  # builds twice as fast; the libraries they test keep the build's level.
  if(TAV_TEST_OPTIMIZATION)
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:${TAV_TEST_OPTIMIZATION}>)
  endif()
  set(suites "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" "-DTAV_PROGRAM=$<TARGET_FILE:${target}>" "-DTAV_LABEL=${label}"
            "-DTAV_OUTPUT=${suites}" "-DTAV_WORKDIR=${CMAKE_CURRENT_BINARY_DIR}"
            -P "${TAV_TEST_SUITES_SCRIPT}"
    BYPRODUCTS "${suites}"
    VERBATIM)
  # ctest reads the list when it exists; before the first build it shows
  # the program as not built.
  set(include "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(WRITE "${include}"
    "if(EXISTS \"${suites}\")\n  include(\"${suites}\")\nelse()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include}")
endfunction()

# tav_add_resources(<target> FILES <files>...)
# Compiles the files into <target> as resources found by name at run time
# (platform/gui/Resources.h): the name of each is its file name without the
# last extension. The generated source is rebuilt when a file changes.
# Call it in the folder that defines <target>.
set(TAV_CMAKE_HELPERS "${CMAKE_CURRENT_LIST_FILE}" CACHE INTERNAL "")
function(tav_add_resources target)
  cmake_parse_arguments(R "" "" "FILES" ${ARGN})
  set(files)
  foreach(f ${R_FILES})
    get_filename_component(abs "${f}" ABSOLUTE)
    list(APPEND files "${abs}")
  endforeach()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp")
  string(REPLACE ";" "|" joined "${files}")
  add_custom_command(OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" "-DTAV_RES_OUTPUT=${out}" "-DTAV_RES_FILES=${joined}"
            -P "${TAV_CMAKE_HELPERS}"
    DEPENDS ${files} "${TAV_CMAKE_HELPERS}"
    COMMENT "Resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()

# Script mode (cmake -P): writes the generated source of tav_add_resources.
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED TAV_RES_OUTPUT)
  string(REPLACE "|" ";" files "${TAV_RES_FILES}")
  set(code "// Generated by tav_add_resources: do not edit.\n#include \"platform/gui/Resources.h\"\n\nnamespace {\n")
  set(calls "")
  set(uncalls "")
  set(i 0)
  foreach(f ${files})
    file(READ "${f}" hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    get_filename_component(name "${f}" NAME_WLE)
    string(APPEND code "const unsigned char kRes${i}[] = {\n  ${bytes}0};\n")
    string(APPEND calls "    RegisterResource(\"${name}\", kRes${i}, ${size});\n")
    string(APPEND uncalls "    UnregisterResource(\"${name}\", kRes${i});\n")
    math(EXPR i "${i} + 1")
  endforeach()
  # Before the program's other static objects, which may read them.
  # A library unloaded (dlclose) takes its resources out of the table.
  string(APPEND code "\nstruct TResourceRegistrar {\n  TResourceRegistrar() {\n${calls}  }\n  ~TResourceRegistrar() {\n${uncalls}  }\n} resourceRegistrar __attribute__((init_priority(101)));\n}  // namespace\n")
  file(WRITE "${TAV_RES_OUTPUT}" "${code}")
  return()
endif()
