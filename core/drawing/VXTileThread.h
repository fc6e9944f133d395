#pragma once

#include "home/VXTileServer.h"
#include "runtime/VXThread.h"

#include <string>

class VXTileQueue;

// Downloads one map tile into the tile cache and announces it with HINT_TILE. The
// constructor hands the thread to the application's tile queue (VXTileQueue::applicationQueue),
// which owns it from then on, runs it when there is room and deletes it when it has finished;
// the creator keeps no reference. It uses nothing of the map that asked for it.
class VXTileThread final : public VXThread {
public:
    VXTileThread(unsigned int zoom, unsigned int column, unsigned int row, std::string const& path);
    ~VXTileThread() override;

    unsigned int thread() override;

    std::string const& url() const { return _url; }
    std::string const& path() const { return _path; }

    // Run by the queue.
    void start(VXTileQueue* queue);

    // The tile server, kept by VXTileServer: an https address, or plain http to this machine (a
    // local tile server). Any other address is refused and the one before kept. Any thread. An
    // address holding "{z}", "{x}" and "{y}" is a template of the whole tile address (zoom,
    // column, row of the Web-Mercator grid counted from the north-west); any other is a base
    // address followed by "/tiles/1.0.0/map/z/x/y.jpg".
    static bool setServerAddress(std::string const& address);
    static std::string serverAddress();
    static constexpr char const* defaultServerAddress = VXTileServer::defaultAddress;
    static std::string tileAddress(unsigned int zoom, unsigned int column, unsigned int row);
    // The tile provider for the map's attribution: a name and its home page, both from the
    // server's address.
    static std::string providerName();
    static std::string providerLink();
    // Largest tile accepted; a bigger answer is no tile.
    static constexpr size_t maxTileBytes = size_t(2) << 20;
    // A successful answer holding a JPEG or PNG image no bigger than maxTileBytes.
    static bool isTileAnswer(std::string const& body, bool failed, long status);
    // Tile threads that exist now, waiting, running or finished but not yet deleted.
    static int liveCount();

private:
    // Stores the body through a temporary file renamed over the tile; false when the tile is
    // not in the cache (no folder, no file, a failed write or rename), leaving no part of it.
    bool store(std::string const& body);

    std::string _url;
    std::string _path;
    VXTileQueue* _queue = nullptr;
};
