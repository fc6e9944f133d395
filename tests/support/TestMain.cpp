#include "drawing/VXTileThread.h"
#include "setup/VXImportFilesThread.h"

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    // Every test starts in the C locale; tests that need another one switch explicitly.
    std::setlocale(LC_ALL, "C");
    // No test reaches a real tile server: a port of this machine that nothing answers on.
    VXTileThread::setServerAddress("http://127.0.0.1:9");
    // Files the tests write into an import folder are written whole before the import runs: a
    // short settle wait keeps each run quick. Tests of writers set the wait they need.
    VXImportFilesThread::setDefaultSettleWait(0.01);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
