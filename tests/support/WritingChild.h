#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

// Another program writing a file: a forked child process that appends the bytes given to the
// file (made when missing), a piece at a time.
//  - Holding: one open for the whole write; a piece every 50 ms, all but the last, then the file
//    stays open until finish() tells the child to write the rest. Meanwhile the file is open for
//    writing, as a device manager or a copy still under way has it.
//  - Reopening: each piece in an open, a write and a close of its own, one after another without
//    a pause, as fast as the child can; finish() waits for the last.
//  - Paced: one open for the whole write, a piece every 50 ms, then the close, with no word from
//    the parent, as a copy from a slow device writes; finish() waits for the end.
//  - ReopeningPaced: each piece in an open, a write and a close of its own, one every 50 ms, with
//    no word from the parent; finish() waits for the last.
// A paced child tells opened() once its first piece is written and the file closed or still open.
// The child ends with 0 only when every open and every write succeeded and the file was closed.
// It allocates nothing and calls nothing but the system, so a process with threads may fork it.
class WritingChild {
public:
    enum class Style { Holding, Reopening, Paced, ReopeningPaced };

    WritingChild(std::string const& path, std::string bytes, std::size_t piece, Style style = Style::Holding);
    // A child still running is killed.
    ~WritingChild();
    WritingChild(WritingChild const&) = delete;
    WritingChild& operator=(WritingChild const&) = delete;

    bool started() const { return _pid > 0; }
    pid_t pid() const { return _pid; }
    // Waits up to 30 s until a Holding child has the file open, or a paced one has written its
    // first piece; false when it ended or failed first.
    bool opened();
    // Tells a Holding child to write the rest and close the file, and waits (up to 60 s) for the
    // child's end; true when it ended with 0.
    bool finish();
    // Whether the child has ended (without waiting); finish() then tells how.
    bool ended();

private:
    void runChild(int go, int told);

    std::string _path;
    std::string _bytes;
    std::size_t _piece;
    Style _style;
    pid_t _pid = -1;
    // The parent's ends: its word to the child, and what the child tells.
    int _go = -1;
    int _told = -1;
    bool _reaped = false;
    int _status = 0;
};
