# Fails when a source includes a header of a folder that does not stand below
# its own. The folders stand in floors, each using only the floors below it:
# a file that reached up would tie a lower folder to one built on top of it.
# Every .h and .cpp under the source folder is read, with every include form:
# "quoted" (looked up beside the file first, then from the source folder),
# <angled> (from the source folder) and relative paths, resolved to the file
# they name. An include that names no file of the source folder is a system
# or library header and is not a floor's business. There is no exemption: the
# composition root is simply the top floor. A file outside a ui/ folder (or
# the composition root) never includes one inside, so the logic stays free of
# windows.
#
# Run as: cmake -DSRC=<source folder> -P CheckIncludeLayers.cmake

# core's own sub-folders stand in an order of their own, between platform and
# the subsystems.
set(floor_platform 0)
set(floor_core/sessao 1)
set(floor_core/db 2)
set(floor_core/rules 3)
set(floor_core/edit 4)
set(floor_core/totals 4)
set(floor_core/tabelas 4)
set(floor_core/upgrade 5)
set(floor_core/arquivo 5)
set(floor_core/ui 6)
set(floor_registries 7)
set(floor_transfer 7)
set(floor_import 7)
set(floor_reports 8)
set(floor_documents 9)
set(floor_declaration 10)
set(floor_deductions 11)
set(floor_delivery 11)
set(floor_app 12)

if(NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "No source folder: '${SRC}'")
endif()
get_filename_component(SRC "${SRC}" REALPATH)

# The folder a source file belongs to: core/<sub> inside core, else the first
# folder; empty for a file that stands in no folder.
function(folder_of rel out)
  if(rel MATCHES "^core/([^/]+)/")
    set(${out} "core/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(rel MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(is_window rel out)
  if(rel MATCHES "(^|/)ui/" OR rel MATCHES "^app/")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SRC}" "${SRC}/*.cpp" "${SRC}/*.h")
list(SORT sources)
set(faults "")
foreach(rel ${sources})
  folder_of("${rel}" own)
  if(own STREQUAL "" OR NOT DEFINED floor_${own})
    string(APPEND faults "  ${rel} stands in no floor\n")
    continue()
  endif()
  is_window("${rel}" own_window)
  get_filename_component(dir "${SRC}/${rel}" DIRECTORY)

  file(STRINGS "${SRC}/${rel}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${lines})
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(form "${CMAKE_MATCH_1}")
    set(header "${CMAKE_MATCH_2}")
    set(target "")
    if(form STREQUAL "\"" AND EXISTS "${dir}/${header}" AND NOT IS_DIRECTORY "${dir}/${header}")
      get_filename_component(target "${dir}/${header}" ABSOLUTE)
    elseif(EXISTS "${SRC}/${header}" AND NOT IS_DIRECTORY "${SRC}/${header}")
      get_filename_component(target "${SRC}/${header}" ABSOLUTE)
    endif()
    if(target STREQUAL "")
      continue()
    endif()
    file(RELATIVE_PATH target_rel "${SRC}" "${target}")
    if(target_rel MATCHES "^\\.\\./")
      continue()
    endif()
    folder_of("${target_rel}" other)
    if(other STREQUAL "" OR NOT DEFINED floor_${other})
      string(APPEND faults "  ${rel} includes ${header}, which stands in no floor\n")
      continue()
    endif()
    is_window("${target_rel}" other_window)
    if(other_window AND NOT own_window)
      string(APPEND faults "  ${rel} includes ${header}: a window in the logic\n")
    endif()
    if(other STREQUAL own)
      continue()
    endif()
    if(NOT floor_${other} LESS floor_${own})
      string(APPEND faults "  ${rel} includes ${header} (${other} does not stand below ${own})\n")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that reach a folder not below their own:\n${faults}")
endif()
