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

# Every program of the tree (product, tests, benches) compiles with the same
# warnings; with MERLO_WERROR (scripts/build sets it) a warning
# stops the build.
option(MERLO_WERROR "Treat compiler warnings as errors" OFF)
set(MERLO_WARNINGS -Wall -Wextra)
if(MERLO_WERROR)
  list(APPEND MERLO_WARNINGS -Werror)
endif()

# A build for finding memory faults and undefined behaviour at run time
# (cmake/README.md says how to run the tests under it). Every target, Qt's
# precompiled headers included, compiles with the same checks.
option(MERLO_SANITIZE "Build with the address and undefined-behaviour sanitizers" OFF)
if(MERLO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# merlo_test_code(<target>)
# Test code runs with its assertions on (assert and Q_ASSERT), whatever the
# build type does for the product.
function(merlo_test_code target)
  target_compile_options(${target} PRIVATE -UNDEBUG ${MERLO_WARNINGS})
  # Test code compiles at -O1: the tests are most of the files, -O2 costs
  # them about a seventh more to compile (under the sanitizers several times
  # more), and they spend their time in the product, the database and the
  # event loop, not in their own code. The product keeps the build type's
  # optimisation.
  target_compile_options(${target} PRIVATE -O1)
  target_compile_definitions(${target} PRIVATE QT_FORCE_ASSERTS)
  if(NOT target MATCHES "^merlo_pch_")
    merlo_precompiled(${target} test)
  endif()
endfunction()

# Precompiled Qt headers, for a clean build (the test command's): off, every
# file compiles as written, so a missing include breaks that build and is
# caught; on, each file first takes ProductPch.h (product) or TestPch.h (test
# and bench code) precompiled.
option(MERLO_PCH "Precompile the common Qt headers" OFF)
# With MERLO_PCH, the product's libraries also compile in batches of this many
# files, each batch one compiler run, so the Qt headers are parsed once per
# batch rather than once per file. 1 turns batching off.
set(MERLO_UNITY_BATCH 8 CACHE STRING "Files per compiler run of a product library under MERLO_PCH")

# Qt gives each test target its own folders as QT_TESTCASE_BUILDDIR and
# QT_TESTCASE_SOURCEDIR, and GCC takes a precompiled header only under the
# definitions it was made with, so no two test folders could share one.
# QFINDTESTDATA looks beside the calling file (an absolute path here) before
# it tries these folders, so one pair for the whole tree finds the same files.
get_target_property(_merlo_testdefs Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER _merlo_testdefs EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
list(APPEND _merlo_testdefs "QT_TESTCASE_BUILDDIR=\"${CMAKE_BINARY_DIR}/tests\""
                            "QT_TESTCASE_SOURCEDIR=\"${CMAKE_SOURCE_DIR}/tests\"")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${_merlo_testdefs}")

# merlo_precompiled(<target> <product|test|bench>)
# Marks a target for a precompiled header of its kind; merlo_precompile()
# hands it out once every target is known.
function(merlo_precompiled target kind)
  set_property(TARGET ${target} PROPERTY MERLO_PCH_KIND ${kind})
  set_property(GLOBAL APPEND PROPERTY MERLO_PCH_TARGETS ${target})
endfunction()

# The Qt targets whose definitions reach <target>'s compile: its own links,
# then the public links of each library it stands on, down to Qt's own.
function(_merlo_qt_closure target outvar)
  get_target_property(todo ${target} LINK_LIBRARIES)
  set(seen "")
  while(todo)
    list(POP_FRONT todo t)
    if(t MATCHES "\\$<" OR t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(more ${t} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND todo ${more})
    endif()
  endwhile()
  list(FILTER seen INCLUDE REGEX "^Qt6::")
  list(SORT seen)
  set(${outvar} ${seen} PARENT_SCOPE)
endfunction()

# merlo_precompile()
# One precompiled header per kind and set of Qt modules, shared by every
# target of that kind and set: GCC takes a precompiled header only when the
# definitions it saw match, and the Qt modules are what sets them (a
# library's own definitions never appear in Qt's headers). Each holder is
# compiled with the flags its kind adds, and a header that does not fit is
# an error (-Werror=invalid-pch), never a silent full parse.
function(merlo_precompile)
  if(NOT MERLO_PCH)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY MERLO_PCH_TARGETS)
  set(batched "")
  list(REMOVE_DUPLICATES targets)
  foreach(t ${targets})
    get_target_property(kind ${t} MERLO_PCH_KIND)
    _merlo_qt_closure(${t} qt)
    string(REPLACE "Qt6::" "" mods "${qt}")
    string(REPLACE ";" "_" mods "${mods}")
    set(holder merlo_pch_${kind}_${mods})
    if(NOT TARGET ${holder})
      set(src ${CMAKE_BINARY_DIR}/pch/${holder}.cpp)
      if(NOT EXISTS ${src})
        file(WRITE ${src} "// holds a precompiled header\n")
      endif()
      add_library(${holder} OBJECT ${src})
      target_link_libraries(${holder} PRIVATE ${qt})
      set_target_properties(${holder} PROPERTIES AUTOMOC OFF)
      if(kind STREQUAL "product")
        target_compile_options(${holder} PRIVATE ${MERLO_WARNINGS})
        target_precompile_headers(${holder} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/ProductPch.h)
      else()
        if(kind STREQUAL "test")
          merlo_test_code(${holder})
        else()
          target_compile_options(${holder} PRIVATE ${MERLO_WARNINGS})
        endif()
        target_precompile_headers(${holder} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/TestPch.h)
      endif()
    endif()
    target_precompile_headers(${t} REUSE_FROM ${holder})
    target_compile_options(${t} PRIVATE -Werror=invalid-pch)
    if(kind STREQUAL "product")
      list(APPEND batched ${t})
    endif()
  endforeach()
  _merlo_batch("${batched}")
endfunction()

# The batches' planner, looked for once for the whole tree: finding Python
# runs it, which took longer than planning a folder.
find_program(MERLO_CTAGS ctags)
find_package(Python3 COMPONENTS Interpreter)

# _merlo_plan(<listfile> <planfile> <size> [--tests])
# Runs cmake/unity-check.py --plan on the files <listfile> names, unless
# <planfile> was made from the same list, the same file contents and the same
# planner: a configure that changed no source plans nothing again.
function(_merlo_plan listfile planfile size)
  file(READ ${listfile} key)
  string(APPEND key "${size} ${ARGN}\n")
  file(STRINGS ${listfile} entries)
  set(files ${CMAKE_SOURCE_DIR}/cmake/unity-check.py)
  foreach(entry ${entries})
    string(REGEX REPLACE "^[^\t]*\t" "" f "${entry}")
    list(APPEND files ${f})
  endforeach()
  foreach(f ${files})
    file(SHA1 ${f} h)
    string(APPEND key "${h}\n")
  endforeach()
  string(SHA1 key "${key}")
  if(EXISTS ${planfile} AND EXISTS ${planfile}.key)
    file(READ ${planfile}.key old)
    if(old STREQUAL key)
      return()
    endif()
  endif()
  file(REMOVE ${planfile}.key)
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/unity-check.py
            --plan ${ARGN} ${listfile} ${planfile} ${size}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "planning the batches of ${listfile} failed")
  endif()
  file(WRITE ${planfile}.key "${key}")
endfunction()

# _merlo_batch(<targets>)
# Compiles the given targets' files in batches (CMake's unity build), each
# batch one compiler run. Batches are planned by cmake/unity-check.py so that
# no file of a batch mentions a name another file of it keeps to itself
# (anonymous namespace, static, macro), and a file with a file-wide
# using-directive is the last of its batch: each file then means what it
# means compiled alone.
function(_merlo_batch targets)
  if(NOT MERLO_UNITY_BATCH GREATER 1 OR NOT targets)
    return()
  endif()
  if(NOT MERLO_CTAGS OR NOT Python3_Interpreter_FOUND)
    message(STATUS "ctags or python3 missing: the product compiles file by file")
    return()
  endif()
  set(listfile ${CMAKE_BINARY_DIR}/unity/sources.txt)
  set(planfile ${CMAKE_BINARY_DIR}/unity/plan.txt)
  set(lines "")
  foreach(t ${targets})
    get_target_property(srcs ${t} SOURCES)
    get_target_property(dir ${t} SOURCE_DIR)
    foreach(src ${srcs})
      if(src MATCHES "\\.cpp$")
        cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir})
        string(APPEND lines "${t}\t${src}\n")
      endif()
    endforeach()
  endforeach()
  file(WRITE ${listfile} "${lines}")
  _merlo_plan(${listfile} ${planfile} ${MERLO_UNITY_BATCH})
  file(STRINGS ${planfile} plan)
  foreach(line ${plan})
    string(REPLACE "\t" ";" parts "${line}")
    list(GET parts 0 src)
    list(GET parts 1 group)
    string(REGEX REPLACE "_[0-9]+$" "" t ${group})
    set_source_files_properties(${src} TARGET_DIRECTORY ${t} PROPERTIES UNITY_GROUP ${group})
  endforeach()
  set_target_properties(${targets} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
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
  target_compile_options(${name} PRIVATE ${MERLO_WARNINGS})
  merlo_precompiled(${name} product)
  set_property(GLOBAL APPEND PROPERTY MERLO_LIBRARIES ${name})
endfunction()

# merlo_tests(<folder-library> [DEPS ...])
# Every tst_*.cpp in the calling folder is one test, run by CTest under the
# file's name in a process of its own; the folder's files make one program,
# tests_<folder> (tests/testsupport/check: tests_testsupport_check, named in
# MERLO_TEST_PROGRAM for the folder's CMakeLists.txt), which runs the test its
# first argument names (tests/testsupport/TestMain.h). Under MERLO_PCH the
# files compile in batches of up to MERLO_UNITY_BATCH, planned as the
# product's are: loading the precompiled Qt headers is most of a test file's
# compile, and a batch loads them once. Without it each file compiles on its
# own, as written.
# A test whose file name starts with tst_db_ talks to the database and is
# labelled "db": the test command runs those again on PostgreSQL.
function(merlo_tests lib)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" folder "${folder}")
  set(prog tests_${folder})
  set(MERLO_TEST_PROGRAM ${prog} PARENT_SCOPE)
  _merlo_test_batches(${prog} "${tests}" batches)
  add_executable(${prog} ${batches})
  target_link_libraries(${prog} PRIVATE ${lib} testsupport Qt6::Test ${ARG_DEPS})
  target_compile_definitions(${prog} PRIVATE MERLO_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
  merlo_test_code(${prog})
  # GCC takes an included file for a header and warns of a class there with
  # a member of an anonymous namespace's type; a test file is a source file
  # of its own, only included by its batch.
  target_compile_options(${prog} PRIVATE -Wno-subobject-linkage)
  foreach(src ${tests})
    merlo_program_moc(${prog} ${src})
  endforeach()
  foreach(src ${tests})
    get_filename_component(tname ${src} NAME_WE)
    add_test(NAME ${tname} COMMAND ${prog} ${tname})
    set(labels ${lib})
    if(tname MATCHES "^tst_db_")
      list(APPEND labels db)
    endif()
    set_tests_properties(${tname} PROPERTIES LABELS "${labels}"
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MERLO_TEST_BIN=${CMAKE_BINARY_DIR}")
    # Under the sanitizers a test runs several times slower: its limit is
    # then ctest's --timeout, given with the run (cmake/README.md).
    if(NOT MERLO_SANITIZE)
      set_tests_properties(${tname} PROPERTIES TIMEOUT 600)
    endif()
  endforeach()
endfunction()

# _merlo_test_batches(<program> <sources> <out-var>)
# Writes the program's compile units: each includes its test files, every
# file's main renamed to merloTestMain_<name> and registered under <name>;
# the first also holds the program's main. The batches are planned by
# cmake/unity-check.py (--plan --tests): no file of a batch mentions a name
# another keeps to itself, and a file with a file-wide using-directive is
# followed only by files that open with the same directives. `scripts/build`
# checks them after the build with the product's.
# Writes a generated source only when its text changed: an unchanged file
# keeps its time, so a new configure rebuilds nothing.
function(_merlo_write_changed path text)
  set(old "")
  if(EXISTS ${path})
    file(READ ${path} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${path} "${text}")
  endif()
endfunction()

function(_merlo_test_batches prog tests outvar)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${prog}_batches)
  set(size 1)
  if(MERLO_PCH AND MERLO_UNITY_BATCH GREATER 1)
    if(MERLO_CTAGS AND Python3_Interpreter_FOUND)
      set(size ${MERLO_UNITY_BATCH})
    endif()
  endif()
  # file -> batch; a file the plan leaves out is a batch of its own.
  set(groups "")
  if(size GREATER 1)
    set(lines "")
    foreach(src ${tests})
      string(APPEND lines "${prog}\t${src}\n")
    endforeach()
    file(WRITE ${dir}/sources.txt "${lines}")
    _merlo_plan(${dir}/sources.txt ${dir}/plan.txt ${size} --tests)
    file(STRINGS ${dir}/plan.txt plan)
  else()
    set(plan "")
  endif()
  set(n 0)
  foreach(src ${tests})
    set(group "")
    foreach(line ${plan})
      string(REPLACE "\t" ";" parts "${line}")
      list(GET parts 0 f)
      if(f STREQUAL src)
        list(GET parts 1 group)
      endif()
    endforeach()
    if(group STREQUAL "")
      set(group alone_${n})
      math(EXPR n "${n} + 1")
    endif()
    list(APPEND groups ${group})
    get_filename_component(tname ${src} NAME_WE)
    string(APPEND text_${group}
      "#define main merloTestMain_${tname}\n"
      "#include \"${src}\"\n"
      "#undef main\n"
      "static const testmain::Registration merloTestRegistered_${tname}(\"${tname}\", &merloTestMain_${tname});\n")
  endforeach()
  list(REMOVE_DUPLICATES groups)
  set(outputs "")
  set(first ON)
  foreach(group ${groups})
    string(CONCAT text "// Made by merlo_tests() (cmake/merlo.cmake): test files compiled as one.\n"
           "#include \"${CMAKE_SOURCE_DIR}/tests/testsupport/TestMain.h\"\n${text_${group}}")
    if(first)
      string(APPEND text "\nint main(int argc, char** argv)\n{\n    return testmain::run(argc, argv);\n}\n")
      set(first OFF)
    endif()
    string(REGEX REPLACE "^${prog}_" "" name "${group}")
    set(out ${dir}/batch_${name}.cpp)
    _merlo_write_changed(${out} "${text}")
    list(APPEND outputs ${out})
  endforeach()
  # Batches of an earlier plan that no longer exist would only confuse the
  # check after the build.
  file(GLOB stale ${dir}/batch_*.cpp)
  list(REMOVE_ITEM stale ${outputs})
  if(stale)
    file(REMOVE ${stale})
  endif()
  set(${outvar} ${outputs} PARENT_SCOPE)
endfunction()

# Each header of a product library compiled alone: one generated file per header that
# includes it (twice, so a missing include guard shows too), compiled with the
# library's include paths and definitions and outside the batches. A header
# that leans on an include some file before it made fails here, though the
# batched build hides it. Under MERLO_PCH the files take the library's
# precompiled Qt headers, as every file of the library does, which keeps the
# check at about a third of its cost; without it each header is compiled
# bare, so a missing Qt include shows too. The check only parses
# (cmake/syntax-only.sh): the code a header would generate is compiled with
# the files that use it.
option(MERLO_HEADER_CHECK "Compile every library header on its own" ON)

function(merlo_check_headers)
  if(NOT MERLO_HEADER_CHECK)
    return()
  endif()
  get_property(libs GLOBAL PROPERTY MERLO_LIBRARIES)
  foreach(lib ${libs})
    # The product's libraries; the test kits' headers lean on the folders
    # each test links.
    get_target_property(kind ${lib} MERLO_PCH_KIND)
    if(NOT kind STREQUAL "product")
      continue()
    endif()
    get_target_property(srcs ${lib} SOURCES)
    get_target_property(dir ${lib} SOURCE_DIR)
    set(units "")
    foreach(h ${srcs})
      if(NOT h MATCHES "\\.h$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH h BASE_DIRECTORY ${dir})
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${h})
      string(REGEX REPLACE "\\.h$" ".cpp" unit ${CMAKE_BINARY_DIR}/headercheck/${rel})
      _merlo_write_changed(${unit} "#include \"${h}\"\n#include \"${h}\"\n")
      list(APPEND units ${unit})
    endforeach()
    if(NOT units)
      continue()
    endif()
    set(check merlo_headers_${lib})
    add_library(${check} OBJECT ${units})
    _merlo_qt_closure(${lib} qt)
    target_link_libraries(${check} PRIVATE ${lib} ${qt})
    target_include_directories(${check} PRIVATE $<TARGET_PROPERTY:${lib},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${check} PRIVATE $<TARGET_PROPERTY:${lib},COMPILE_DEFINITIONS>)
    target_compile_options(${check} PRIVATE ${MERLO_WARNINGS})
    set_target_properties(${check} PROPERTIES AUTOMOC OFF AUTORCC OFF UNITY_BUILD OFF
      CXX_COMPILER_LAUNCHER ${CMAKE_SOURCE_DIR}/cmake/syntax-only.sh)
    # The precompiled header of the library's Qt modules, as
    # merlo_precompile() named it.
    string(REPLACE "Qt6::" "" mods "${qt}")
    string(REPLACE ";" "_" mods "${mods}")
    if(MERLO_PCH AND TARGET merlo_pch_product_${mods})
      target_precompile_headers(${check} REUSE_FROM merlo_pch_product_${mods})
      target_compile_options(${check} PRIVATE -Werror=invalid-pch)
    endif()
  endforeach()
endfunction()
