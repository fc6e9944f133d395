#include "ShellTestApp.h"
#include "BVEasyWeb.h"
#include "BrevloApplication.h"
#include "PageWatch.h"
#include "drawing/VXTileThread.h"
#include "setup/VXImportFilesThread.h"

#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Settings, logs and data go to Qt's test folders, never the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // Qt's test folders lie in the home folder, which every test process would share with the
    // suites running beside it: the settings, the log that tests count lines of and the instance
    // socket's name. A temporary folder of its own holds this process's home and temporaries.
    std::string ownTemp;
    {
        char const* parent = std::getenv("TMPDIR");
        std::string pattern = std::string(parent && *parent ? parent : "/tmp") + "/zyl4-shell-XXXXXX";
        if (char* made = ::mkdtemp(pattern.data())) {
            ownTemp = made;
            ::setenv("TMPDIR", made, 1);
            std::string const home = ownTemp + "/home";
            std::error_code error;
            if (std::filesystem::create_directory(home, error))
                ::setenv("HOME", home.c_str(), 1);
        }
    }
    // The application watches the service's host: here one that needs no name server.
    ::setenv("ZYL4_QUENLOR_API", "https://127.0.0.1/", 0);
    // Nor a real tile server: a port of this machine that nothing answers on.
    VXTileThread::setServerAddress("http://127.0.0.1:9");
    // Files the tests write into an import folder are written whole before the import runs: a
    // short settle wait keeps each run quick. Tests of writers set the wait they need.
    VXImportFilesThread::setDefaultSettleWait(0.01);
    // As the program's own start: libcurl's global state is set up on the main thread, before a
    // worker makes a web client. Set up first on a worker, it leaves that thread's OpenSSL error
    // state behind when the thread ends, which a test run alone then reports as a leak.
    BVEasyWeb::startLibrary();
    static ShellTestApp app;
    BrevloApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // No test waits without bound in a modal loop: a window up this long fails its test, which
    // then goes on, instead of the suite ending at its time limit with nothing told.
    ModalLoopGuard guard(120 * 1000);
    int const result = RUN_ALL_TESTS();
    theApp()->joinWorkerThreads();
    if (!ownTemp.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(ownTemp, ignored);
    }
    return result;
}
