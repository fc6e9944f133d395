#pragma once

#include <string>
#include <vector>

// What the import may open of a file from outside (handed to the program, dropped on a window or
// put into the import folder), looked at before anything opens it: the open of a pipe waits for
// a writer, and that of a device may do anything. Any thread.
class VXImportSource {
public:
    // A file handed over for the import that it does not take, and why.
    struct Refused {
        std::string path;
        std::string reason;
    };

    // Empty for a regular file, a link to one, or a path that cannot be looked at (its own open
    // then fails as before); else why it is refused ("x.fit is not a regular file."). Only the
    // type is asked for: nothing is opened.
    static std::string refusal(std::string const& path);
    // The name with each byte that is no part of valid UTF-8 replaced by U+FFFD; a valid name
    // comes back as it is.
    static std::string carriedName(std::string const& name);
    static bool isCarried(std::string const& name) { return carriedName(name) == name; }
    // A line "path: reason" for each refused file, for a message of its own.
    static std::string text(std::vector<Refused> const& refused);
};
