#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The boxes a run has not shown yet, kept on disk from the moment they are held until a person
// has seen them, so that what a cut quit (its bound, a second signal, a kill) could not show is
// shown at the next start.
//
// Each run keeps a file of its own in the folder, written whole beside itself and put in place at
// every change, and holds a lock beside it for as long as it lives: a start reads only the files
// of runs that have ended, so one that comes while another still quits leaves that one's alone.
// A file read at a start stays, locked by the run that read it, until its boxes have shown.
//
// A box names the files it tells of. It stays until a person has answered it, or, while its run
// lives, until the person's edits of each of its files were saved after all (by the quit or
// later): what else writes those files (the program bringing its figures in step, a later run's
// own edit) or moves them saves nothing that was lost, so a box of a run that ended is told
// whatever became of its files.
//
// Any thread; the lock inside is a leaf.
class BVKeptAlerts {
public:
    // Files of runs that ended: what they kept and the locks that keep other starts from them.
    class Ended {
    public:
        ~Ended();
        Ended(Ended const&) = delete;
        Ended& operator=(Ended const&) = delete;

        // The texts still worth telling, in the order kept.
        std::vector<std::string> const& texts() const { return _texts; }
        // What could not be read whole (a damaged file): told in the log.
        std::size_t damaged() const { return _damaged; }
        // Their boxes have shown: the files go.
        void shown();

    private:
        friend class BVKeptAlerts;
        Ended() = default;
        struct File {
            std::string kept;
            std::string lock;
            int descriptor = -1;
        };
        std::vector<File> _files;
        std::vector<std::string> _texts;
        std::size_t _damaged = 0;
    };

    // The files go into the folder, which must exist; nothing is written before the first box.
    explicit BVKeptAlerts(std::string folder);
    ~BVKeptAlerts();
    BVKeptAlerts(BVKeptAlerts const&) = delete;
    BVKeptAlerts& operator=(BVKeptAlerts const&) = delete;

    // Keeps the box about those files; its number, never 0. A failed write is logged, and the box
    // goes into the next write that works. A loss kept until told of the same files goes with it.
    std::uint64_t keep(std::string const& text, std::vector<std::string> const& files);
    // Keeps a loss that nothing has told yet (the quit's own save failed, and the document's close
    // tells it later): it goes once a box about the file is kept, or the person's edits of the
    // file are saved.
    void keepUntilTold(std::string const& file, std::string const& text);
    // The box has shown.
    void forget(std::uint64_t number);
    // A save of the person's edits of the file went through: a box of this run goes once each of
    // its files has had one since it was kept.
    void editsSaved(std::string const& file);
    // This run's file (there only while it keeps something).
    std::string path() const;

    // What the runs that ended kept and nobody answered; null when there is nothing to tell. Their
    // files are deleted at once when nothing in them is worth telling.
    // The file of the edition before, one for all runs, is read as one of an ended run.
    std::shared_ptr<Ended> takeEnded();

    // Writes a run's file as this class reads it (tests: a file as another run left it).
    struct Box {
        std::string text;
        std::vector<std::string> files;
    };
    static std::string fileText(std::vector<Box> const& boxes);

    // Names in the folder.
    static constexpr char const* legacyName = "zyl4.untold";
    static constexpr char const* prefix = "zyl4.untold.";
    static constexpr char const* keptSuffix = ".kept";
    static constexpr char const* lockSuffix = ".lock";

private:
    struct Entry {
        std::uint64_t number = 0;
        std::string text;
        // The file, then what it was when kept.
        std::vector<std::string> stamped;
        // Its files whose person's edits no save has carried since it was kept.
        std::vector<std::string> unsaved;
        // Told by no box yet: about this one file.
        bool untilTold = false;
    };
    // Under the lock: this run's file made anew from the entries.
    bool writeLocked();
    void convertLegacy();

    std::string const _folder;
    std::string const _run;
    mutable std::mutex _mutex;
    std::vector<Entry> _entries;
    std::uint64_t _next = 1;
    int _lock = -1;
};
