#pragma once

#include <string>

// Whether any process has a file open for writing, as far as the system tells.
enum class VXWriters { None, Some, Unknown };

// A read lease on a file open for reading only (Linux). It is granted only while no process, this
// one included, has the file open for writing; while it is held, a writer's open waits until it
// is given back, and the lease shows that a writer waits. A writer is held up as long as the lease
// is: it is held for a few calls, never across a wait.
class VXReadLease {
public:
    // Asks for the lease on the descriptor, which must be open for reading only and stay open
    // while the lease is held.
    explicit VXReadLease(int fd);
    // Gives the lease back.
    ~VXReadLease();
    VXReadLease(VXReadLease const&) = delete;
    VXReadLease& operator=(VXReadLease const&) = delete;

    // None while the lease is held; Some when a process had the file open for writing, or was
    // opening it, as it was asked; Unknown where no lease can be asked: another user's file, a
    // file system without leases, no regular file, or a network file system's client, which
    // refuses a lease whenever its server has handed it no delegation or oplock, writer or none.
    VXWriters writers() const { return _writers; }
    // Held, and a process has asked to open the file for writing since: its open waits for the
    // lease to go.
    bool broken() const;
    // Gives the lease back, letting a waiting writer on. writers() stays as it was asked.
    void release();

    // Whether a process has the file at the path open for writing now: a lease asked on a
    // descriptor of its own and given back at once. Never waits for a writer. When asked, tells
    // whether the file lies on a network file system (see onNetworkFileSystem).
    static VXWriters writersOf(std::string const& path, bool* network = nullptr);

    // Whether the file system of the descriptor is a network file system whose client answers a
    // lease for itself alone (NFS, SMB/CIFS): another machine's writer never shows in it.
    static bool onNetworkFileSystem(int fd);
    // For tests: every lease is refused as a network file system's client without a delegation
    // refuses it (EAGAIN), and the file system's type reads as the one given (a statfs magic
    // number, NFS_SUPER_MAGIC for instance); 0 gives the system's own answers back.
    static void answerAsFileSystem(long type);

private:
    // The descriptor while the lease is held; -1 otherwise.
    int _held = -1;
    VXWriters _writers = VXWriters::Unknown;
};
