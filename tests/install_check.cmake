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
