// Imports arbitrary bytes as a chart pack into the chart library of a data store whose window
// shows an athlete: whatever the entries are named, nothing is written outside the library.

#include "FakePeers.h"
#include "StoreTestApp.h"

#include "mainwindow/VXRootWidget.h"
#include "vocabulary/VXFileHelpers.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Window {
    StoreTestApp app;
    FakeWindowPeer peer;
    VXRootWidget* root = nullptr;
    VXDocumentBase* athlete = nullptr;

    Window()
    {
        app.addAthlete("Smith_John", "Smith", "John");
        athlete = app.open(app.storeFolder() + "/Smith_John/Smith_John.zyl4athlete");
        root = new VXRootWidget(&peer);
        peer.create(root, nullptr);
        root->setDocumentX(athlete);
    }
};

// Files of the store outside the chart library.
std::size_t filesOutsideLibrary(std::string const& store)
{
    std::size_t count = 0;
    for (auto const& entry : fs::recursive_directory_iterator(store))
        if (entry.path().string().find("/Chart Library") == std::string::npos)
            ++count;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static Window* window = new Window;
    static std::size_t const before = filesOutsideLibrary(window->app.storeFolder());
    if (size > 1u << 20)
        return 0;
    std::string const pack = window->app.tempFolder() + "/Fuzz.zip";
    std::string error;
    if (!stringToFile(pack, std::string(reinterpret_cast<char const*>(data), size), error))
        return 0;
    std::string level;
    window->root->importChartPack(pack, level);
    if (filesOutsideLibrary(window->app.storeFolder()) > before)
        __builtin_trap();
    return 0;
}
