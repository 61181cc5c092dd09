#include "test_main.h"

#include <cstdio>
#include <memory>

// Runs the test class named by the first argument (the CTest name); a
// program holding a single class also runs it without one. The remaining
// arguments go to Qt Test.
int main(int argc, char **argv)
{
    const auto &tests = tmr::test::registeredTests();
    auto found = tests.end();
    if (argc > 1)
        found = tests.find(argv[1]);
    if (found != tests.end()) {
        for (int i = 1; i + 1 < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
        argv[argc] = nullptr;
    } else if (tests.size() == 1 && (argc < 2 || argv[1][0] == '-')) {
        found = tests.begin();
    } else {
        std::fprintf(stderr, "usage: %s TEST [Qt Test options]\ntests:\n", argv[0]);
        for (const auto &test : tests)
            std::fprintf(stderr, "  %s\n", test.first.c_str());
        return 2;
    }
    const std::unique_ptr<QObject> testObject(found->second());
    return tmr::test::runTestObject(testObject.get(), argc, argv);
}
