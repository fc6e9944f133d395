// Build step: writes the default chart library into the folder named on the command line.
#include "BVApp.h"
#include "BVDefaultLibrary.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // The chart model reaches the application object; no Qt application is needed.
    theApp();
    std::filesystem::path const folder(argv[1]);
    std::error_code code;
    // A library of an earlier build goes first, so no stale chart stays in it.
    std::filesystem::remove_all(folder, code);
    std::string error;
    if (!BVDefaultLibrary::write(folder.string(), error)) {
        std::fprintf(stderr, "The default chart library could not be written: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
