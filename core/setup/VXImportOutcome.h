#pragma once

#include <mutex>
#include <string>
#include <vector>

// What one run of the import did, for the person who started it: how many files were stored,
// each file that was not with the reason in words, and what there is to tell of files that were
// (a note of their reading) or need not be (already stored), and the files left for the next
// import because another program is still writing them. The import thread fills it; the
// window shows its text when the run ends. Any thread.
class VXImportOutcome {
public:
    // The most files named in the short text; the rest are counted. The full text names all.
    static constexpr std::size_t maxNamed = 6;

    void clear();
    // A file stored (or several).
    void imported(unsigned int count);
    // A file that was not stored: its name and why. A file named twice keeps its first reason.
    void failed(std::string const& name, std::string const& reason);
    // A file not stored because the store holds its very bytes already: told, not a failure.
    void alreadyStored(std::string const& name, std::string const& text);
    // A file stored (counted by imported) with something to tell of its reading.
    void noted(std::string const& name, std::string const& note);
    // A file left in the import folder, neither stored nor failed, because another program is
    // still writing it: the next import takes it. A file named twice counts once.
    void waiting(std::string const& name);

    // A file refused before it reached the import folder (any thread): the next run that ends
    // tells it with its own outcome, as a failure or, when the athlete has that workout already,
    // as a notice.
    static void refusedBeforeImport(std::string const& name, std::string const& reason, bool alreadyStored = false);
    // Takes the files refused so far into this outcome.
    void takeRefused();
    // An import copy made of a file the person handed in (any thread): the lines of the copy
    // name that file, which is the one the person knows.
    static void copiedFrom(std::string const& copy, std::string const& source);

    unsigned int importedCount() const;
    std::size_t failedCount() const;
    // Files already stored and notes of stored files.
    std::size_t noticeCount() const;
    std::size_t waitingCount() const;
    // "Imported 2 of 3 files." (files already stored count in the total, not as imported; left
    // out when no file was), a line counting the files that wait for the next import, then a line
    // "name: reason" for each failed file, each waiting file and each notice, at most maxNamed of
    // them, the rest counted. Empty when the run handled no file at all.
    std::string text() const;
    // The same with every line.
    std::string fullText() const;

private:
    struct Line {
        std::string name; // as the person knows the file
        std::string text;
        std::string file; // as the import knows it
    };
    std::string textLocked(std::size_t mostNamed) const;

    mutable std::mutex _mutex;
    unsigned int _imported = 0;
    unsigned int _alreadyStored = 0;
    std::vector<Line> _failures;
    std::vector<Line> _notices;
    std::vector<Line> _waiting;
};
