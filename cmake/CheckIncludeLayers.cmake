# Fails when a source file includes a header of a folder at its own level or
# above it. The folders stand in layers, each using only the layers below:
# a window that reached up would tie a lower subsystem to one built on top of
# it. The composition root (the main window and start-up in core/ui, and
# main.cpp) alone may reach every folder.
#
# Run as: cmake -DSRC=<source folder> -P CheckIncludeLayers.cmake

set(layer_platform 0)
set(layer_core 1)
set(layer_registries 2)
set(layer_transfer 2)
set(layer_import 2)
set(layer_reports 3)
set(layer_documents 4)
set(layer_declaration 5)
set(layer_deductions 6)
set(layer_delivery 6)

file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*.cpp ${SRC}/*.h)
set(faults "")
foreach(rel ${sources})
  if(rel MATCHES "^core/ui/" OR rel STREQUAL "main.cpp")
    continue()
  endif()
  string(REGEX MATCH "^[^/]+" own "${rel}")
  if(NOT DEFINED layer_${own})
    continue()
  endif()
  file(STRINGS ${SRC}/${rel} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    string(REGEX MATCH "^[^/]+" other "${header}")
    if(other STREQUAL own OR NOT DEFINED layer_${other})
      continue()
    endif()
    if(NOT layer_${other} LESS layer_${own})
      string(APPEND faults "  ${rel} includes ${header}\n")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that reach a folder not below their own:\n${faults}")
endif()
