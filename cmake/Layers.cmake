# The layers of src/, lowest first, each a folder and a library that sees
# only its own headers and those of the layers below: its include
# directory, in the build tree, holds a link to its own folder alone, so
# that "page/x.h" or <page/x.h> in a file of src/main is not found, and
# cmake/check_layers.cmake, run before the library is compiled, refuses
# the forms a compiler finds anyway (a path that climbs out of its folder).
set(PRAY_RESURRECT_LAYERS parsers main page revive)

# Gives `target` the headers of layer `folder` (of src/), for it and for
# what links it, and checks that no source of the folder includes a layer
# above it.
function(pray_resurrect_layer target folder)
  set(root ${PROJECT_BINARY_DIR}/layers/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC RESULT linked)
  endif()
  if(NOT IS_SYMLINK ${root}/${folder})
    # Where no symbolic link can be made (Windows without the right to make
    # one), copies of the headers, made again at each change of one.
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    file(COPY ${headers} DESTINATION ${root}/${folder})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${headers})
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
  list(FIND PRAY_RESURRECT_LAYERS ${folder} index)
  list(SUBLIST PRAY_RESURRECT_LAYERS ${index} -1 above)
  list(REMOVE_AT above 0)
  pray_resurrect_check_includes(${target} ${PROJECT_SOURCE_DIR}/src/${folder} "${above}")
endfunction()

# Fails the build of `target` where a source in `folder` (not in the folders
# inside it) includes a header of the layers `above`, or climbs out of its
# folder.
function(pray_resurrect_check_includes target folder above)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.cc)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.layers-checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DABOVE=${above}" "-DSOURCES=${sources}" -DSTAMP=${stamp}
      -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
    COMMENT "Checking that ${target} includes no layer above its own"
    VERBATIM)
  add_custom_target(${target}_layers DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layers)
endfunction()
