include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# The position of a layer folder in ORVEL_LAYERS, from 0 at the bottom; -1
# for a folder outside the layers (tools/ may include anything).
function(orvel_layer_rank folder out)
  list(FIND ORVEL_LAYERS ${folder} rank)
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

# A folder of links to the layer's own folder and to those below it, so that
# "layer/File.h" of a higher layer cannot be found from it.
function(orvel_layer_include_folder folder out)
  orvel_layer_rank(${folder} own)
  if(own LESS 0)
    set(${out} ${PROJECT_SOURCE_DIR} PARENT_SCOPE)
    return()
  endif()
  set(links ${CMAKE_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${links})
  math(EXPR last "${own} + 1")
  list(SUBLIST ORVEL_LAYERS 0 ${last} lower_layers)
  foreach(lower IN LISTS lower_layers)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${lower} AND NOT EXISTS ${links}/${lower})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${lower} ${links}/${lower} SYMBOLIC)
    endif()
  endforeach()
  set(${out} ${links} PARENT_SCOPE)
endfunction()

# One static library per subsystem folder, built from every .cpp in it and
# any further SOURCES (generated ones). It compiles with its layer's include
# folder only: the layers it depends on are linked without their include
# directories, which would reach the whole project. Its users (tests, tools,
# higher layers' users) see the project root.
function(orvel_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES" ${ARGN})
  set(depends "")
  foreach(dependency IN LISTS ARG_DEPENDS)
    orvel_layer_rank(${dependency} rank)
    if(rank GREATER_EQUAL 0)
      list(APPEND depends $<LINK_ONLY:${dependency}>)
    else()
      list(APPEND depends ${dependency})
    endif()
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(APPEND sources ${ARG_SOURCES})
  if(sources)
    orvel_layer_include_folder(${name} layer_includes)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PRIVATE ${layer_includes})
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${depends})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${depends})
  endif()
endfunction()

# One GoogleTest binary per test folder, built from every .cpp in it. Each
# of its tests gets a timeout (TIMEOUT seconds, 600 by default), so that a
# hang fails the suite instead of stopping it; the figure leaves room for a
# slow machine under a sanitizer.
function(orvel_test_binary name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPENDS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()
