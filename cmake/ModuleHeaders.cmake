# Each module shows its users only its own headers: an include tree in the
# build directory links to them, so "tools/Home.h" resolves and nothing else
# of the source tree does, for the module's own sources too. No target has
# the project's root among its include directories.

# Links HEADERS (relative to the source tree's PREFIX) into the include tree
# TREE, under PREFIX, and gives TARGET that tree with SCOPE (PUBLIC, PRIVATE or
# INTERFACE). A tree belongs to one call, which makes it anew.
function(veskari_header_tree target scope tree prefix)
  set(root ${PROJECT_BINARY_DIR}/include/${tree})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${prefix})
  foreach(header IN LISTS ARGN)
    get_filename_component(dir ${header} DIRECTORY)
    file(MAKE_DIRECTORY ${root}/${prefix}/${dir})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${prefix}/${header} ${root}/${prefix}/${header} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${root}>)
endfunction()

# A module's own headers, "MODULE/Header.h", for its sources and its users.
function(veskari_module_headers target module)
  veskari_header_tree(${target} PUBLIC ${module} ${module} ${ARGN})
endfunction()
