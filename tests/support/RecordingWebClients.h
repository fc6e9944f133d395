#pragma once

#include "BVEasyWeb.h"

#include "runtime/VXClass.h"

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// While it lives, the clients made by the class name "BVEasyWeb" are the shell's own client that
// also records, for every Get, the URL and the body limit that its caller had set by then (0 for
// none). Offline, a Get reaches no server and fails with the error "offline". Any thread; make and
// end it while no download runs.
class RecordingWebClients {
public:
    struct Get {
        std::string url;
        size_t limit;
    };

    explicit RecordingWebClients(bool offline = false) : _offline(offline)
    {
        active() = this;
        auto& classes = *VXClass::_mapClasses;
        _shellClient = classes["BVEasyWeb"];
        classes["BVEasyWeb"] = &recordingClass();
    }
    ~RecordingWebClients()
    {
        (*VXClass::_mapClasses)["BVEasyWeb"] = _shellClient;
        active() = nullptr;
    }
    RecordingWebClients(RecordingWebClients const&) = delete;
    RecordingWebClients& operator=(RecordingWebClients const&) = delete;

    std::vector<Get> gets() const
    {
        std::lock_guard<std::mutex> guard(_mutex);
        return _gets;
    }

private:
    class Client : public BVEasyWeb {
    public:
        void setMaxResponseBytes(size_t bytes) override
        {
            _limit = bytes;
            BVEasyWeb::setMaxResponseBytes(bytes);
        }
        std::string Get(std::string const& url) override
        {
            _offline = false;
            if (RecordingWebClients* recorder = active().load()) {
                std::lock_guard<std::mutex> guard(recorder->_mutex);
                recorder->_gets.push_back({url, _limit});
                _offline = recorder->_offline;
            }
            return _offline ? std::string("{\"error\":\"offline\"}") : BVEasyWeb::Get(url);
        }
        bool lastRequestFailed() const override { return _offline || BVEasyWeb::lastRequestFailed(); }
        long lastResponseCode() const override { return _offline ? 0 : BVEasyWeb::lastResponseCode(); }

    private:
        size_t _limit = 0;
        bool _offline = false;
    };

    static std::atomic<RecordingWebClients*>& active()
    {
        static std::atomic<RecordingWebClients*> recorder{nullptr};
        return recorder;
    }
    static VXObject* makeClient() { return new Client(); }
    static VXClass& recordingClass()
    {
        static VXClass made("RecordingWebClients::Client", &makeClient);
        return made;
    }

    bool const _offline;
    VXClass* _shellClient = nullptr;
    mutable std::mutex _mutex;
    std::vector<Get> _gets;
};
