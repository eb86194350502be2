#pragma once
// A folder's tests are one program (merlo_tests, cmake/merlo.cmake): each
// test file is compiled with its main renamed and registered here under the
// file's name, and the program runs the one its first argument names:
//
//   tests_bills tst_linearithmetic [QtTest options and test functions]
//
// The test then sees the command line it had as a program of its own: its
// own name as the program name, the rest after it. Nothing here includes Qt,
// so a test file still compiles only with the includes it makes itself.
// Under every test's application a message box nobody answers fails the
// test within seconds (TestMain.cpp) instead of holding it.

namespace testmain {

using Entry = int (*)(int argc, char** argv);

// Made by the generated batch files, one per test file.
struct Registration {
    Registration(const char* name, Entry entry);
};

// The program's main: runs the test its first argument names; without one,
// or with a name the program does not hold, lists the names and fails.
int run(int argc, char** argv);

// The name of the test this process runs ("tst_x"), empty before run().
const char* current();

} // namespace testmain
