// Imports arbitrary bytes as a chart pack into the chart library of a data store whose window
// shows an athlete: whatever the entries are named, nothing is written outside the library, and
// a pack that is refused leaves the library as it was.

#include "FakePeers.h"
#include "StoreTestApp.h"

#include "mainwindow/VXRootWidget.h"
#include "vocabulary/VXFileHelpers.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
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

// The library's files with their sizes.
std::map<std::string, std::uintmax_t> libraryFiles(std::string const& store)
{
    std::map<std::string, std::uintmax_t> files;
    std::error_code error;
    for (auto const& entry : fs::recursive_directory_iterator(store + "/Chart Library", error))
        if (entry.is_regular_file())
            files[entry.path().string()] = entry.file_size();
    return files;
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
    auto const library = libraryFiles(window->app.storeFolder());
    bool const imported = window->root->importChartPack(pack, level);
    if (filesOutsideLibrary(window->app.storeFolder()) > before)
        __builtin_trap();
    if (!imported && libraryFiles(window->app.storeFolder()) != library)
        __builtin_trap();
    return 0;
}
