# The product's version and names: the one place every deliverable's version
# resource, the main window's version label and the page call
# "getClientVersion" take them from.
set(LUMORA_VERSION_MAJOR 2)
set(LUMORA_VERSION_MINOR 0)
set(LUMORA_VERSION_PATCH 0)
set(LUMORA_VERSION_BUILD 1)
# A release names its own version (tools/release.py): a.b.c.d, each part a
# number the version resource can hold.
set(LUMORA_VERSION "" CACHE STRING "The product version a.b.c.d of a release; empty: the one above")
if(LUMORA_VERSION)
  if(NOT LUMORA_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "LUMORA_VERSION must be a.b.c.d, not \"${LUMORA_VERSION}\"")
  endif()
  foreach(_part 1 2 3 4)
    if(CMAKE_MATCH_${_part} GREATER 65535)
      message(FATAL_ERROR "LUMORA_VERSION ${LUMORA_VERSION}: each part is at most 65535")
    endif()
  endforeach()
  set(LUMORA_VERSION_MAJOR ${CMAKE_MATCH_1})
  set(LUMORA_VERSION_MINOR ${CMAKE_MATCH_2})
  set(LUMORA_VERSION_PATCH ${CMAKE_MATCH_3})
  set(LUMORA_VERSION_BUILD ${CMAKE_MATCH_4})
endif()
set(LUMORA_VERSION_TEXT
    "${LUMORA_VERSION_MAJOR}.${LUMORA_VERSION_MINOR}.${LUMORA_VERSION_PATCH}.${LUMORA_VERSION_BUILD}")
set(LUMORA_PRODUCT_NAME "Lumora")
set(LUMORA_COMPANY_NAME "Lumora")

set(LUMORA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/LumoraVersion.h.in ${LUMORA_GENERATED_DIR}/LumoraVersion.h @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/LumoraVersionInfo.rc.in ${LUMORA_GENERATED_DIR}/LumoraVersionInfo.rc @ONLY)
# Sources and resource scripts alike find both through this folder.
include_directories(${LUMORA_GENERATED_DIR})

# The build does not follow a resource script's #include lines (windres makes
# no dependency file), so a script that takes the version from the files above
# names them: after a version change its resource is made again, never left
# with the version before.
function(lumora_resource_takes_version)
  set_property(SOURCE ${ARGN} APPEND PROPERTY OBJECT_DEPENDS
               ${LUMORA_GENERATED_DIR}/LumoraVersionInfo.rc ${LUMORA_GENERATED_DIR}/LumoraVersion.h)
endfunction()
