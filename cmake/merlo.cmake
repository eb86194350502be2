# merlo_library(<name> DEPS <targets...>)
# One library per source folder: every .cpp/.h in the folder (and its
# sub-folders, except those with a CMakeLists.txt of their own) belongs to it,
# so adding a unit needs no CMake change.
function(merlo_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  # A sub-folder with a CMakeLists.txt of its own is a library of its own
  # (platform/core beside platform, bills/editor beside bills).
  file(GLOB_RECURSE sublists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(sub ${sublists})
    get_filename_component(subdir ${sub} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${subdir}/")
  endforeach()
  if(NOT srcs)
    # A folder whose windows are not built yet still gives a target.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// no units yet\n")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  # moc keeps a scan of the files it saw at the last build and does not look
  # again when a file joins the folder: drop its stamp when the list changes.
  string(REPLACE ";" "\n" srclist "${srcs}")
  set(listfile ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
  set(oldlist "")
  if(EXISTS ${listfile})
    file(READ ${listfile} oldlist)
  endif()
  if(NOT oldlist STREQUAL "${srclist}\n")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
    file(WRITE ${listfile} "${srclist}\n")
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
endfunction()

# merlo_tests(<folder-library> [DEPS ...])
# Every tst_*.cpp in the calling folder is one test executable.
# A test whose file name starts with tst_db_ talks to the database and is
# labelled "db": the test command runs those again on PostgreSQL.
function(merlo_tests lib)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(src ${tests})
    get_filename_component(tname ${src} NAME_WE)
    add_executable(${tname} ${src})
    target_link_libraries(${tname} PRIVATE ${lib} testsupport Qt6::Test ${ARG_DEPS})
    target_compile_definitions(${tname} PRIVATE MERLO_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
    add_test(NAME ${tname} COMMAND ${tname})
    set(labels ${lib})
    if(tname MATCHES "^tst_db_")
      list(APPEND labels db)
    endif()
    set_tests_properties(${tname} PROPERTIES LABELS "${labels}"
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MERLO_TEST_BIN=${CMAKE_BINARY_DIR}"
      TIMEOUT 600)
  endforeach()
endfunction()
