#include "drawing/VXTileThread.h"

#include "drawing/VXTileQueue.h"
#include "home/VXTileServer.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXClass.h"
#include "runtime/VXEasyWeb.h"
#include "runtime/VXHints.h"
#include "runtime/VXStringObject.h"
#include "runtime/VXTranslate.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

std::atomic<int> gLiveCount{0};

void replaceAll(std::string& text, std::string const& key, std::string const& value)
{
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
}

// "https://tile.example.org:443/x" gives "tile.example.org:443".
std::string hostOf(std::string const& address)
{
    size_t const scheme = address.find("://");
    size_t const start = scheme == std::string::npos ? 0 : scheme + 3;
    size_t const end = address.find_first_of("/?#", start);
    return address.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool endsWith(std::string const& text, std::string const& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

VXTileThread::VXTileThread(unsigned int zoom, unsigned int column, unsigned int row, std::string const& path)
    : VXThread("tile"),
      _url(tileAddress(zoom, column, row)),
      _path(path)
{
    ++gLiveCount;
    if (VXTileQueue* queue = VXTileQueue::applicationQueue())
        queue->add(this);
}

VXTileThread::~VXTileThread()
{
    // The work uses the two strings: it ends before they go.
    wait();
    --gLiveCount;
}

void VXTileThread::start(VXTileQueue* queue)
{
    _queue = queue;
    run();
}

int VXTileThread::liveCount()
{
    return gLiveCount.load();
}

bool VXTileThread::setServerAddress(std::string const& address)
{
    return VXTileServer::setAddress(address);
}

std::string VXTileThread::serverAddress()
{
    return VXTileServer::address();
}

std::string VXTileThread::tileAddress(unsigned int zoom, unsigned int column, unsigned int row)
{
    std::string address = serverAddress();
    if (!VXTileServer::isTemplate(address))
        return stringFormat("%s/tiles/1.0.0/map/%u/%u/%u.jpg", address.c_str(), zoom, column, row);
    replaceAll(address, "{z}", stringFormat("%u", zoom));
    replaceAll(address, "{x}", stringFormat("%u", column));
    replaceAll(address, "{y}", stringFormat("%u", row));
    return address;
}

std::string VXTileThread::providerName()
{
    std::string const host = hostOf(serverAddress());
    if (host == "openstreetmap.org" || endsWith(host, ".openstreetmap.org"))
        return "OpenStreetMap";
    return host;
}

std::string VXTileThread::providerLink()
{
    std::string const address = serverAddress();
    std::string const host = hostOf(address);
    if (host == "openstreetmap.org" || endsWith(host, ".openstreetmap.org"))
        return "https://www.openstreetmap.org/";
    size_t const scheme = address.find("://");
    return address.substr(0, scheme == std::string::npos ? 0 : scheme + 3) + host + "/";
}

bool VXTileThread::isTileAnswer(std::string const& body, bool failed, long status)
{
    if (failed || status < 200 || status > 299 || body.empty() || body.size() > maxTileBytes)
        return false;
    static std::string const jpeg("\xFF\xD8\xFF", 3);
    static std::string const png("\x89PNG\r\n\x1A\n", 8);
    return body.compare(0, jpeg.size(), jpeg) == 0 || body.compare(0, png.size(), png) == 0;
}

unsigned int VXTileThread::thread()
{
    // The queue starts the next download whatever happens here.
    struct Done {
        VXTileThread* self;
        ~Done()
        {
            if (self->_queue)
                self->_queue->done(self);
        }
    } done{this};

    if (isQuit())
        return 0;
    std::string body;
    bool failed = true;
    long status = 0;
    {
        std::unique_ptr<VXObject> object(VXClass::createObject("BVEasyWeb"));
        auto* web = dynamic_cast<VXEasyWeb*>(object.get());
        if (!web)
            return 0;
        // The tile server's policy asks each program to name itself.
        VXDocumentHost* app = theDocumentHost();
        web->setUserAgent(stringFormat("ZYL4/%s", app ? app->applicationVersion().c_str() : ""));
        // A longer answer is no tile: the client ends it as soon as it passes the size.
        web->setMaxResponseBytes(maxTileBytes);
        body = web->Get(_url);
        failed = web->lastRequestFailed();
        status = web->lastResponseCode();
    }
    // Told to quit while the answer was on its way: the application may be going.
    if (isQuit() || !isTileAnswer(body, failed, status))
        return 0;
    if (store(body)) {
        // Delivery to a window without a map, or to none, changes nothing.
        if (VXDocumentHost* app = theDocumentHost())
            app->postUpdateWidgets(HINT_TILE, new VXStringObject(_path));
    }
    return 0;
}

bool VXTileThread::store(std::string const& body)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app)
        return false;
    std::string const folder = app->removeLastPathComponent(_path);
    std::string error;
    if (!app->createDirectory(folder, error)) {
        app->log("Unble to create %s. %s", folder.c_str(), error.c_str());
        return false;
    }
    // Readers see the old tile or the whole new one, never a part: the bytes go to a file of
    // this thread's own and are renamed over the tile once they are all written.
    std::string const temporary = _path + "." + app->uniqueIdentifier() + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        app->log("Unble to create %s", _path.c_str());
        return false;
    }
    bool ok = std::fwrite(body.data(), 1, body.size(), file) == body.size();
    if (!ok)
        app->log("Error writing to %s", _path.c_str());
    if (std::fclose(file) != 0) {
        app->log("Error writing to %s", _path.c_str());
        ok = false;
    }
    if (ok && std::rename(temporary.c_str(), _path.c_str()) != 0) {
        app->log("Error writing to %s", _path.c_str());
        ok = false;
    }
    if (!ok)
        std::remove(temporary.c_str());
    return ok;
}
