#pragma once

#include <cstddef>
#include <string>

class VXDocumentBase;

// A store whose writes fail for a cause these tests cannot give a real one (no space left, a
// quota used up, a volume mounted read-only): while one lives, a save by the tests' platform side
// (FileDocument) of a file under the folder, or of that very file, fails as the file writer fails,
// with the system's text and cause, once its bytes pass the size. Writes that bypass the
// documents' saves are not touched. One lives at a time.
class FailingSaves {
public:
    FailingSaves(int cause, std::string under, std::size_t largerThan = 0);
    ~FailingSaves();
    FailingSaves(FailingSaves const&) = delete;
    FailingSaves& operator=(FailingSaves const&) = delete;

    // True, with the writer's text and the cause noted on the document, when the save of the
    // document to the path fails now; false when it is to be written. Any thread.
    static bool fails(VXDocumentBase& document, std::string const& path, std::string& error);
};
