# veltrask_program_module(NAME sources...): libveltrask-NAME.so, which the
# program opens on first use (platform/modules/program_module.h). It lands
# beside the program in the build tree and, installed, in the program's
# private library folder: under the multiarch folder where the system has one
# (Debian's place for a package's own libraries, which the library cache
# leaves alone). Tests may link it like any shared library.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(VELTRASK_MODULE_INSTALL_DIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/veltrask)
else()
  set(VELTRASK_MODULE_INSTALL_DIR lib/veltrask)
endif()
function(veltrask_program_module name)
  set(target veltrask-${name})
  add_library(${target} SHARED ${ARGN})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  # A symbol the module leaves unresolved shows at build time, not at first use.
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
  install(TARGETS ${target} LIBRARY DESTINATION ${VELTRASK_MODULE_INSTALL_DIR})
  set_property(GLOBAL APPEND PROPERTY VELTRASK_PROGRAM_MODULES ${target})
endfunction()
