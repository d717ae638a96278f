# Fails where a source includes a header of a layer above its own, in any
# form: "page/x.h", <page/x.h>, or a path that climbs out of its folder
# ("../page/x.h"), which the include directories alone cannot refuse, as a
# quoted include is looked for beside its file first. Touches STAMP when
# every include points down.
#   cmake -DABOVE=page;revive -DSOURCES=a.cc;a.h;... -DSTAMP=file -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)

set(faults)
foreach(source IN LISTS SOURCES)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(included ${CMAKE_MATCH_1})
    string(REGEX MATCH "^[^/]+" top "${included}")
    if(included MATCHES "(^|/)\\.\\.(/|$)")
      list(APPEND faults "${source}: #include ${included} climbs out of its folder; name the header from its layer's folder instead")
    elseif(top IN_LIST ABOVE)
      list(APPEND faults "${source}: #include ${included} reaches up into ${top}/, a layer above this one")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" message)
  message(FATAL_ERROR "${message}")
endif()
file(TOUCH ${STAMP})
