#pragma once

#include "runtime/VXObject.h"

#include <cstddef>
#include <string>

// Abstract HTTP client, made by class name ("BVEasyWeb") from the host. A client belongs to the
// thread that made it. Requests block; every failure comes back as the JSON text
// {"error":"..."} and sets lastRequestFailed(), so callers that store bytes as they come
// (tiles, chart links) can tell a failure from a body without parsing.
class VXEasyWeb : public VXObject {
public:
    VXEasyWeb();
    ~VXEasyWeb() override;

    virtual void UseSSL() = 0;
    virtual void NoSSL() = 0;
    virtual void DebugOn() = 0;
    virtual void SetBearerToken(std::string const& token) = 0;
    virtual std::string Get(std::string const& url) = 0;
    virtual std::string PutJson(std::string const& url, std::string const& json) = 0;
    virtual std::string Post(std::string const& url, std::string const& form) = 0;
    virtual std::string PostJson(std::string const& url, std::string const& json) = 0;
    virtual std::string DeleteJson(std::string const& url, std::string const& json) = 0;
    virtual std::string DecodeURL(std::string const& text) = 0;
    virtual void setUserAgent(std::string const& userAgent) = 0;

    // Outcome of the last request: true when its result is the error text, not a body.
    virtual bool lastRequestFailed() const = 0;
    // HTTP status of the last request's answer; 0 when none arrived.
    virtual long lastResponseCode() const = 0;
    // Largest body the caller takes, counted after decompression: a longer answer stops the
    // transfer as soon as it passes the limit and fails.
    virtual void setMaxResponseBytes(size_t bytes) = 0;
};
