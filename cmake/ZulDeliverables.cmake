# Helpers that give every deliverable the same shape.
#
#   zul_deliverable(<name> SHARED|MODULE|PROGRAM
#       SOURCES ... [PUBLIC_LINKS ...] [PRIVATE_LINKS ...])
#     Public headers live in <folder>/include, private ones in <folder>/src.
#
#   zul_tests(<name> SOURCES ... [LINKS ...])
#     One GoogleTest executable <name>_tests, labelled <name>, linked with zultest
#     (whose main points the base folders at a fresh temporary folder).

function(zul_deliverable name kind)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
  if(kind STREQUAL "PROGRAM")
    add_executable(${name} ${ARG_SOURCES})
  elseif(kind STREQUAL "SHARED" OR kind STREQUAL "MODULE" OR kind STREQUAL "STATIC")
    add_library(${name} ${kind} ${ARG_SOURCES})
  else()
    message(FATAL_ERROR "zul_deliverable: unknown kind ${kind}")
  endif()
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    if(kind STREQUAL "PROGRAM")
      target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    else()
      target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
    endif()
  endif()
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  endif()
  if(ARG_PUBLIC_LINKS)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINKS})
  endif()
  if(ARG_PRIVATE_LINKS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_LINKS})
  endif()
  # Shared libraries export only what they mark as exported.
  if(NOT kind STREQUAL "PROGRAM" AND NOT kind STREQUAL "STATIC")
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET default)
  endif()
endfunction()

function(zul_tests name)
  if(NOT ZUL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  # A folder whose tests are not written yet must not stop everybody's configure.
  if(NOT ARG_SOURCES)
    message(STATUS "${name}: no test sources yet")
    return()
  endif()
  add_executable(${name}_tests ${ARG_SOURCES})
  target_link_libraries(${name}_tests PRIVATE ${ARG_LINKS} zultest GTest::gtest GTest::gmock)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  endif()
  # Test helpers shared between a deliverable's test folders are included from tests/.
  target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  # Test programs sit in the program folder, so the loader and the data folder
  # behave for them exactly as for the real programs.
  add_dependencies(${name}_tests zuldata)
  gtest_discover_tests(${name}_tests
    PROPERTIES LABELS ${name}
    ENVIRONMENT "ZUL_BIN_DIR=${ZUL_BIN_DIR};ZUL_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()
