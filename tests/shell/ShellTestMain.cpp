#include "ShellTestApp.h"
#include "BVEasyWeb.h"
#include "BrevloApplication.h"
#include "drawing/VXTileThread.h"

#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Settings, logs and data go to Qt's test folders, never the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // Every test process shares Qt's test settings, and with them the instance socket's name:
    // a temporary folder of its own keeps the socket (and other temporaries) apart from those of
    // suites running beside it.
    std::string ownTemp;
    {
        char const* parent = std::getenv("TMPDIR");
        std::string pattern = std::string(parent && *parent ? parent : "/tmp") + "/zyl4-shell-XXXXXX";
        if (char* made = ::mkdtemp(pattern.data())) {
            ownTemp = made;
            ::setenv("TMPDIR", made, 1);
        }
    }
    // The application watches the service's host: here one that needs no name server.
    ::setenv("ZYL4_QUENLOR_API", "https://127.0.0.1/", 0);
    // Nor a real tile server: a port of this machine that nothing answers on.
    VXTileThread::setServerAddress("http://127.0.0.1:9");
    // As the program's own start: libcurl's global state is set up on the main thread, before a
    // worker makes a web client. Set up first on a worker, it leaves that thread's OpenSSL error
    // state behind when the thread ends, which a test run alone then reports as a leak.
    BVEasyWeb::startLibrary();
    static ShellTestApp app;
    BrevloApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    int const result = RUN_ALL_TESTS();
    theApp()->joinWorkerThreads();
    if (!ownTemp.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(ownTemp, ignored);
    }
    return result;
}
