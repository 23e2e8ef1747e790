# The layers of src/layers.txt on the include path: a portable library compiles against a
# folder of links to the folders it may include (and what their headers include in turn), so
# an include of any other folder fails to compile. The layer test checks the direct includes.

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
  foreach(folder IN LISTS reached)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${farm}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${farm})
endfunction()

# corvane_sees_all_sources(<target>): hosts, studios, tools, tests and benchmarks.
function(corvane_sees_all_sources target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
endfunction()
