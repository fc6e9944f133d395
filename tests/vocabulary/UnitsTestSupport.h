#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <ostream>
#include <locale.h>
#include <string>

// Switches the calling thread to a locale for the scope. A missing locale is a failure of the
// test that asked for it, never a silent skip.
class ScopedThreadLocale {
public:
    explicit ScopedThreadLocale(std::string const& name)
        : _locale(newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr)))
    {
        if (_locale)
            _previous = uselocale(_locale);
    }
    ~ScopedThreadLocale()
    {
        if (_locale) {
            uselocale(_previous);
            freelocale(_locale);
        }
    }
    ScopedThreadLocale(ScopedThreadLocale const&) = delete;
    ScopedThreadLocale& operator=(ScopedThreadLocale const&) = delete;

    bool ok() const { return _locale != nullptr; }

private:
    locale_t _locale = static_cast<locale_t>(nullptr);
    locale_t _previous = static_cast<locale_t>(nullptr);
};

#define ZYL4_USE_LOCALE(var, name)                                                                                  \
    ScopedThreadLocale var(name);                                                                                   \
    ASSERT_TRUE(var.ok()) << "locale " << (name) << " is not installed"

inline std::string const kThinSpace = "\xE2\x80\x89";

// The three locales whose number texts the units are checked in, with their separators.
struct LocaleCase {
    char const* name;
    char const* thousands;
    char const* point;
};

inline void PrintTo(LocaleCase const& locale, std::ostream* out) { *out << locale.name; }

inline LocaleCase const kUnitLocales[] = {
    {"en_US.UTF-8", ",", "."},
    {"de_DE.UTF-8", ".", ","},
    {"fr_FR.UTF-8", "\xE2\x80\xAF", ","},
};

// An English number text ("1,234.5") in the separators of the given locale.
inline std::string inLocale(std::string const& english, LocaleCase const& locale)
{
    std::string text;
    for (char c : english) {
        if (c == ',')
            text += locale.thousands;
        else if (c == '.')
            text += locale.point;
        else
            text += c;
    }
    return text;
}

inline std::string localeCaseName(testing::TestParamInfo<LocaleCase> const& info)
{
    std::string name = info.param.name;
    return name.substr(0, 5);
}

inline constexpr double kNA = 1.7976931348623157e308;
