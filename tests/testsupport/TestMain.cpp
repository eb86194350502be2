#include "TestMain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace testmain {

namespace {

std::map<std::string, Entry>& registry()
{
    // Filled by the static registrations of the program's batches, which run
    // before main in no set order: the map exists from its first use.
    static std::map<std::string, Entry> tests;
    return tests;
}

std::string running;

} // namespace

Registration::Registration(const char* name, Entry entry)
{
    if (!registry().emplace(name, entry).second) {
        std::fprintf(stderr, "two tests named %s in one program\n", name);
        std::abort();
    }
}

int run(int argc, char** argv)
{
    const auto& tests = registry();
    const auto found = argc > 1 ? tests.find(argv[1]) : tests.end();
    if (found == tests.end()) {
        std::fprintf(stderr, argc > 1 ? "%s: no test named %s\n" : "%s: name the test to run\n", argv[0],
                     argc > 1 ? argv[1] : "");
        std::fprintf(stderr, "usage: %s <test> [QtTest options] [test functions]; the tests:\n", argv[0]);
        for (const auto& [name, entry] : tests)
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    running = found->first;
    // The program's own folder with the test's name: the application name
    // (and the data folders Qt derives from it) stays the test's own, as
    // when each test was a program of its own.
    const char* slash = std::strrchr(argv[0], '/');
    std::string self(argv[0], slash ? slash + 1 - argv[0] : 0);
    self += running;
    std::vector<char*> args{self.data()};
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    return found->second(argc - 1, args.data());
}

const char* current()
{
    return running.c_str();
}

} // namespace testmain
