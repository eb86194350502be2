# The product's libraries are shared: every test program links the folders it
# tests instead of copying them in, so a test links in a moment and a change
# to one folder relinks one library, not every program above it.
option(MERLO_SHARED_LIBS "Build the product's libraries as shared libraries" ON)

# merlo_program_moc(<target> <source>)
# A test or bench program is one file that declares its classes itself and
# includes its own <name>.moc. moc reads that file alone, without the include
# paths that automoc would give it: it then parses no Qt or product header and
# takes a fraction of the time. A file without such a class gets an empty
# <name>.moc.
function(merlo_program_moc target src)
  get_filename_component(base ${src} NAME_WE)
  set(mocdir ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  add_custom_command(OUTPUT ${mocdir}/${base}.moc
    COMMAND Qt6::moc -nw ${src} -o ${mocdir}/${base}.moc
    DEPENDS ${src} Qt6::moc
    COMMENT "moc ${base}.cpp" VERBATIM)
  target_sources(${target} PRIVATE ${mocdir}/${base}.moc)
  target_include_directories(${target} PRIVATE ${mocdir})
endfunction()

# merlo_test_code(<target>)
# Test code runs with its assertions on (assert and Q_ASSERT), whatever the
# build type does for the product.
function(merlo_test_code target)
  target_compile_options(${target} PRIVATE -UNDEBUG)
  target_compile_definitions(${target} PRIVATE QT_FORCE_ASSERTS)
endfunction()

# merlo_pch(<name> <libraries...>)
# An object library that holds the precompiled Qt headers (TestPch.h) for
# programs linking <libraries...>; they take it with
# target_precompile_headers(<program> REUSE_FROM <name>). A precompiled
# header is taken only under the same compile flags and definitions, so the
# holder links what its programs link.
function(merlo_pch name)
  set(src ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${src})
    file(WRITE ${src} "// holds the precompiled header\n")
  endif()
  add_library(${name} OBJECT ${src})
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/TestPch.h)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
endfunction()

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
  if(MERLO_SHARED_LIBS)
    add_library(${name} SHARED ${srcs})
    # Qt compiles every target position independent already; without
    # CMake's own -fPIC and <name>_EXPORTS a library's objects compile with
    # the command line of a static library's, so one compiler cache serves both.
    set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "" POSITION_INDEPENDENT_CODE OFF)
  else()
    add_library(${name} STATIC ${srcs})
  endif()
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
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(pch tests_${folder}_pch)
  merlo_pch(${pch} ${lib} testsupport Qt6::Test ${ARG_DEPS})
  target_compile_definitions(${pch} PRIVATE MERLO_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
  merlo_test_code(${pch})
  foreach(src ${tests})
    get_filename_component(tname ${src} NAME_WE)
    add_executable(${tname} ${src})
    target_link_libraries(${tname} PRIVATE ${lib} testsupport Qt6::Test ${ARG_DEPS})
    target_compile_definitions(${tname} PRIVATE MERLO_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
    merlo_test_code(${tname})
    target_precompile_headers(${tname} REUSE_FROM ${pch})
    merlo_program_moc(${tname} ${src})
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
