#pragma once

#include <string>

// Where the running program listens for later starts of the same user, and whether the other end
// of such a connection is that user. Another local user must neither take a start's links and
// files nor hold its start: the socket lives where only its user can reach it.
class BVInstanceFolder {
public:
    // $XDG_RUNTIME_DIR when it is this user's own folder of mode 0700, else "ZYL4-<uid>" in the
    // temporary folder, made with mode 0700 and checked the same way (never through a symbolic
    // link); its own but with a wider mode, it is narrowed. Empty, with the reason in *why, when
    // neither can be had: then no start is handed to or taken from another.
    static std::string path(std::string* why = nullptr);
    // A folder, not a symbolic link, of this user and mode 0700.
    static bool isPrivate(std::string const& folder);
    // A socket file, not a symbolic link, of this user.
    static bool isOwnSocket(std::string const& path);
    // The process at the other end of the connected local socket runs as this user.
    static bool peerIsOwnUser(long long descriptor);
};
