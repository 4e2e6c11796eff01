# A Windows icon file made from an SVG picture at build time: each size drawn
# by rsvg-convert, 16 to 48 pixels kept as bitmaps, and the 256-pixel one
# stored as PNG, as Vista's own icons are (a bitmap of it would be 256 KB).
# Both tools write the same bytes for the same picture, so the program builds
# the same twice.
find_program(VESKARI_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(VESKARI_ICOTOOL icotool REQUIRED)

function(veskari_windows_icon output svg)
  set(pngs)
  set(bitmaps)
  foreach(size 16 32 48 256)
    set(png ${CMAKE_CURRENT_BINARY_DIR}/icon-${size}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${VESKARI_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg}
      DEPENDS ${svg} VERBATIM)
    list(APPEND pngs ${png})
    if(NOT size EQUAL 256)
      list(APPEND bitmaps ${png})
    endif()
  endforeach()
  add_custom_command(OUTPUT ${output}
    COMMAND ${VESKARI_ICOTOOL} -c -o ${output} ${bitmaps} -r ${CMAKE_CURRENT_BINARY_DIR}/icon-256.png
    DEPENDS ${pngs}
    COMMENT "Making ${output} from ${svg}" VERBATIM)
endfunction()
