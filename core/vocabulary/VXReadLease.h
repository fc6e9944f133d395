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
    // file system without leases, no regular file.
    VXWriters writers() const { return _writers; }
    // Held, and a process has asked to open the file for writing since: its open waits for the
    // lease to go.
    bool broken() const;
    // Gives the lease back, letting a waiting writer on. writers() stays as it was asked.
    void release();

    // Whether a process has the file at the path open for writing now: a lease asked on a
    // descriptor of its own and given back at once. Never waits for a writer.
    static VXWriters writersOf(std::string const& path);

private:
    // The descriptor while the lease is held; -1 otherwise.
    int _held = -1;
    VXWriters _writers = VXWriters::Unknown;
};
