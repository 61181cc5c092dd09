// Loads the module library as a host that calls no export would, and exits:
// "--gui" first creates a graphical application object (offscreen). Prints
// nothing unless the library cannot be loaded.

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>

#include <dlfcn.h>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: library_probe LIBRARY [--gui]\n");
        return 2;
    }
    std::unique_ptr<QApplication> app;
    if (argc > 2 && std::strcmp(argv[2], "--gui") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    }
    if (!dlopen(argv[1], RTLD_NOW | RTLD_LOCAL)) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    if (QCoreApplication::instance() && !QApplication::topLevelWidgets().isEmpty()) {
        std::fprintf(stderr, "the library created windows\n");
        return 1;
    }
    return 0;
}
