#pragma once

#include "runtime/VXEasyWeb.h"

#include <string>

class VXThread;

// The host's HTTP client over libcurl's easy interface: one handle per client, kept for the
// client's life so connections are reused. No Qt in here: the core's tests link it too.
class BVEasyWeb : public VXEasyWeb {
public:
    BVEasyWeb();
    ~BVEasyWeb() override;

    BVEasyWeb(BVEasyWeb const&) = delete;
    BVEasyWeb& operator=(BVEasyWeb const&) = delete;

    // libcurl's global set-up. Call once on the main thread before any worker makes a client;
    // the constructor repeats the call for hosts that forget, which is harmless when it has run.
    static void startLibrary();
    static void stopLibrary();

    // The program quits: every transfer under way ends within about a second, and none starts
    // from now on (any thread, and a signal handler: it only stores to a lock-free atomic). A
    // sync's request could otherwise hold the quit for a minute.
    static void endTransfers();
    static bool transfersEnded();

    // Verbose lines with any Authorization header masked; what DebugOn writes to stderr.
    static std::string redactHeaders(std::string const& text);

    void UseSSL() override;
    void NoSSL() override;
    void DebugOn() override;
    void SetBearerToken(std::string const& token) override;
    std::string Get(std::string const& url) override;
    std::string PutJson(std::string const& url, std::string const& json) override;
    std::string Post(std::string const& url, std::string const& form) override;
    std::string PostJson(std::string const& url, std::string const& json) override;
    std::string DeleteJson(std::string const& url, std::string const& json) override;
    std::string DecodeURL(std::string const& text) override;
    void setUserAgent(std::string const& userAgent) override;
    bool lastRequestFailed() const override { return _failed; }
    long lastResponseCode() const override { return _responseCode; }

    // Whether the transfer under way ends now: asked by libcurl's progress callback, about once a
    // second also while the peer sends nothing (the transfer's own thread).
    bool transferToEnd() const;

    // Limit of a whole transfer, connection included (60 s unless changed).
    void setTimeoutMilliseconds(long milliseconds);
    // Largest body accepted (256 MiB unless changed); a longer answer, declared or decompressed,
    // ends the transfer there and fails instead of growing without bound.
    void setMaxResponseBytes(size_t bytes) override;
    // An extra file of trusted certificates (PEM); verification itself always stays on.
    void setCertificateAuthorityFile(std::string const& path);
    // The same for every client made from now on, as clients made by class name get it (test
    // services); empty for the system's store only.
    static void setDefaultCertificateAuthorityFile(std::string const& path);
    static std::string defaultCertificateAuthorityFile();

private:
    enum class Method { Get, Post, PostJson, PutJson, DeleteJson };

    std::string perform(Method method, std::string const& url, std::string const* body);
    std::string failure(std::string const& text);
    static size_t writeBlock(char* data, size_t size, size_t count, void* client);

    void* _curl = nullptr;
    std::string _response;
    std::string _bearer;
    char _errorBuffer[256] = {};
    size_t _maxResponseBytes = size_t(256) << 20;
    bool _overflow = false;
    bool _failed = false;
    long _responseCode = 0;
    // The worker the transfer under way runs on: a transfer made on a VXThread ends once that
    // thread is asked to quit. Null on other threads.
    VXThread* _thread = nullptr;
};
