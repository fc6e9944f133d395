#pragma once

#include <cstddef>
#include <string>

// Where the running program listens for later starts of the same user, and whether the other end
// of such a connection is that user. Another local user must neither take a start's links and
// files nor hold its start: the socket lives where only its user can reach it.
class BVInstanceFolder {
public:
    // The name of the socket in the folder, after the user and a key of keyLength characters (one
    // per settings file). A folder whose path leaves no room for it in a local socket's address
    // is not used.
    static constexpr std::size_t keyLength = 12;
    static std::string socketName(std::string const& key);

    // $XDG_RUNTIME_DIR when it is this user's own folder of mode 0700. Else "ZYL4-<uid>" in the
    // temporary folder, and where another user holds that shared name, "ZYL4/instance" in this
    // user's state folder (beside the log): each made with mode 0700 and checked the same way
    // (never through a symbolic link); its own but with a wider mode, it is narrowed. Empty when
    // none can be had: then no start is handed to or taken from another. *why gets the reasons
    // the folders in the temporary and state folders were passed over, also when a later one is
    // returned.
    static std::string path(std::string* why = nullptr);
    // A folder, not a symbolic link, of this user and mode 0700.
    static bool isPrivate(std::string const& folder);
    // A socket file, not a symbolic link, of this user.
    static bool isOwnSocket(std::string const& path);
    // The process at the other end of the connected local socket runs as this user.
    static bool peerIsOwnUser(long long descriptor);
};
