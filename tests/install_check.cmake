cmake_minimum_required(VERSION 3.20)
# Installs the build into a scratch prefix and checks what lands there, and that the manual
# page renders: cmake -DBUILD_DIR=... -DPREFIX=... -DVERSION=... [-DCONFIG=...] -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
set(config_args)
if(CONFIG)
  set(config_args --config "${CONFIG}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                        ${config_args}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
string(REPLACE ";" "\n" listing "${installed}")
message(STATUS "Installed under the prefix:\n${listing}")
foreach(expected bin/zantor share/doc/zantor/README.md share/doc/zantor/LICENSE
                 share/man/man1/zantor.1)
  if(NOT expected IN_LIST installed)
    message(FATAL_ERROR "${expected} was not installed")
  endif()
endforeach()

# Every relative link of the installed README leads to an installed file, and so does every
# relative link of each installed document it leads to.
set(documents "${PREFIX}/share/doc/zantor/README.md")
set(read)
while(documents)
  list(POP_FRONT documents document)
  list(APPEND read "${document}")
  get_filename_component(folder "${document}" DIRECTORY)
  file(READ "${document}" text)
  # Brackets and semicolons would split CMake's lists elsewhere: a link is "](target)".
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "<" text "${text}")
  string(REPLACE "]" ">" text "${text}")
  string(REGEX MATCHALL ">\\([^)]+\\)" links "${text}")
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^>\\(([^ #)]*).*$" "\\1" target "${link}")
    if(target STREQUAL "" OR target MATCHES "^[a-z]+:")
      continue()  # a place in the same page, or an address
    endif()
    get_filename_component(linked "${folder}/${target}" ABSOLUTE)
    if(NOT EXISTS "${linked}")
      file(RELATIVE_PATH shown "${PREFIX}" "${document}")
      message(FATAL_ERROR "${shown} links ${target}, which was not installed")
    endif()
    if(linked MATCHES "\\.md$" AND NOT linked IN_LIST read AND NOT linked IN_LIST documents)
      list(APPEND documents "${linked}")
    endif()
  endforeach()
endwhile()

execute_process(COMMAND "${PREFIX}/bin/zantor" --version OUTPUT_VARIABLE version
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT version STREQUAL "zantor ${VERSION}\n")
  message(FATAL_ERROR "the installed zantor --version gave ${status}: ${version}")
endif()

find_program(MAN man)
if(NOT MAN)
  message(STATUS "SKIP: no man to render the page")
  return()
endif()
execute_process(COMMAND "${MAN}" --warnings -l "${PREFIX}/share/man/man1/zantor.1"
                OUTPUT_VARIABLE page ERROR_VARIABLE warnings RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "man -l failed (${status}): ${warnings}")
endif()
foreach(heading NAME SYNOPSIS OPTIONS FILES "EXIT STATUS" "TIMED EVENTS" EXAMPLES)
  if(NOT page MATCHES "\n${heading}\n")
    message(FATAL_ERROR "the manual page has no ${heading} section:\n${page}")
  endif()
endforeach()
