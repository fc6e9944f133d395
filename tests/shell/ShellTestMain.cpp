#include "ShellTestApp.h"
#include "BrevloApplication.h"
#include "drawing/VXTileThread.h"

#include <QStandardPaths>

#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Settings, logs and data go to Qt's test folders, never the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // The application watches the service's host: here one that needs no name server.
    ::setenv("ZYL4_QUENLOR_API", "https://127.0.0.1/", 0);
    // Nor a real tile server: a port of this machine that nothing answers on.
    VXTileThread::setServerAddress("http://127.0.0.1:9");
    static ShellTestApp app;
    BrevloApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    int const result = RUN_ALL_TESTS();
    theApp()->joinWorkerThreads();
    return result;
}
