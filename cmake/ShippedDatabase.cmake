# The database file that ships beside the program, rebuilt when the data or
# the code that builds it changes.
add_executable(kvo_criar_banco ${CMAKE_SOURCE_DIR}/tools/kvo_criar_banco.cpp)
target_link_libraries(kvo_criar_banco PRIVATE kvo_logic)
set_target_properties(kvo_criar_banco PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

file(GLOB_RECURSE KVO_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
add_custom_command(
  OUTPUT ${KVO_OUTPUT_DIR}/KVO.MDB
  COMMAND kvo_criar_banco ${KVO_OUTPUT_DIR}/KVO.MDB ${KVO_OUTPUT_DIR}/KVO.ini ${CMAKE_SOURCE_DIR}/data
  DEPENDS kvo_criar_banco ${KVO_DATA_FILES} ${KVO_OUTPUT_DIR}/KVO.ini
  COMMENT "Building the shipped database KVO.MDB"
  VERBATIM)
add_custom_target(kvo_banco_entregue ALL DEPENDS ${KVO_OUTPUT_DIR}/KVO.MDB)
add_dependencies(KVO kvo_banco_entregue)
