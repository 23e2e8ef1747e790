# The layers of src/layers.txt on the include path: a portable library compiles against a
# folder holding, for each folder it may include (and what their headers include in turn), a
# folder of links to that folder's files, so an include of any other folder fails to compile,
# "deck/../player/format_time.h" too: its ".." leads back into the library's own folder of
# folders, not into the source tree. The layer test checks the direct includes. A file added
# to a source folder runs the configuration again, which links it.

file(STRINGS ${PROJECT_SOURCE_DIR}/src/layers.txt corvane_layer_lines REGEX "^[a-z_/]+:")
foreach(line IN LISTS corvane_layer_lines)
  string(REGEX REPLACE ":.*" "" layer "${line}")
  string(REGEX REPLACE "^[^:]*: *" "" allowed "${line}")
  string(REPLACE " " ";" allowed "${allowed}")
  set_property(GLOBAL PROPERTY "CORVANE_LAYER_${layer}" "${allowed}")
endforeach()

# corvane_layer(<target> <layer>): the target's sources see only what the layer may include.
function(corvane_layer target layer)
  get_property(allowed GLOBAL PROPERTY "CORVANE_LAYER_${layer}")
  if(NOT allowed)
    message(FATAL_ERROR "src/layers.txt has no line for ${layer}")
  endif()
  # The folders reachable through the allowed folders' own lines.
  set(reached ${allowed})
  set(pending ${allowed})
  while(pending)
    list(POP_FRONT pending folder)
    get_property(more GLOBAL PROPERTY "CORVANE_LAYER_${folder}")
    foreach(next IN LISTS more)
      if(NOT next IN_LIST reached)
        list(APPEND reached ${next})
        list(APPEND pending ${next})
      endif()
    endforeach()
  endwhile()
  string(REPLACE "/" "_" name "${layer}")
  set(farm ${CMAKE_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${farm})
  file(MAKE_DIRECTORY ${farm})
  # A folder brings its files but those with a layer of their own ("library/song_save"), which
  # come only where a line lists them.
  foreach(entry IN LISTS reached)
    string(REGEX REPLACE "/.*" "" folder "${entry}")
    file(MAKE_DIRECTORY ${farm}/${folder})
    file(GLOB files RELATIVE ${PROJECT_SOURCE_DIR}/src/${folder} ${PROJECT_SOURCE_DIR}/src/${folder}/*)
    foreach(file IN LISTS files)
      get_filename_component(stem ${file} NAME_WE)
      get_property(own_layer GLOBAL PROPERTY "CORVANE_LAYER_${folder}/${stem}" SET)
      if(own_layer)
        set(wanted "${folder}/${stem}")
      else()
        set(wanted "${folder}")
      endif()
      if(wanted STREQUAL entry OR (wanted STREQUAL layer AND folder STREQUAL entry))
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder}/${file} ${farm}/${folder}/${file} SYMBOLIC)
      endif()
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder})
  endforeach()
  target_include_directories(${target} PRIVATE ${farm})
endfunction()

# corvane_sees_all_sources(<target>): hosts, studios, tools, tests and benchmarks.
function(corvane_sees_all_sources target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
endfunction()
