#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

// Sets the process time zone for one test and restores the previous one afterwards.
class TimeZone {
public:
    explicit TimeZone(char const* zone)
    {
        if (char const* old = std::getenv("TZ"))
            _previous = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone()
    {
        if (_previous)
            setenv("TZ", _previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TimeZone(TimeZone const&) = delete;
    TimeZone& operator=(TimeZone const&) = delete;

private:
    std::optional<std::string> _previous;
};
