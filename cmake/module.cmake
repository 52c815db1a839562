# wrenfall_module_part(<name> SOURCES <files...> [LIBS <targets...>])
# One folder's share of the module: an OBJECT library whose objects all go into the module and
# into the test programs that look inside it.
function(wrenfall_module_part name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC wf_flags ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY WRENFALL_MODULE_PARTS ${name})
endfunction()
