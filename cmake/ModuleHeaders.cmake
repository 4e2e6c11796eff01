# Each module shows its users only its own headers: an include tree in the
# build directory links to them, so "tools/Home.h" resolves and nothing else
# of the source tree does, for the module's own sources too.
function(veskari_module_headers target module)
  set(tree ${PROJECT_BINARY_DIR}/include/${module})
  file(MAKE_DIRECTORY ${tree}/${module})
  foreach(header IN LISTS ARGN)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${module}/${header} ${tree}/${module}/${header} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${tree}>)
endfunction()
