#include "HomeTestSupport.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

VXAthleteDocument* TestHome::newAthlete()
{
    if (_refuseNewAthlete)
        return nullptr;
    auto* athlete = new FileAthlete;
    addChildDocument(athlete);
    athlete->incrementReference();
    incrementReference();
    if (auto* app = dynamic_cast<DocumentTestApp*>(theVXApp()))
        app->openDocument(athlete);
    return athlete;
}

VXDocumentBase* HomeTestApp::unsafeOpenDocument(std::string const& path, std::string& error)
{
    if (VXDocumentBase* open = unsafeFindOpenDocument(path))
        return reopenDocument(open);
    VXHomeDocument* home = homeDocument();
    if (!home)
        return nullptr;
    auto* athlete = loadFileDocument<FileAthlete>(path, "zyl4athlete", error);
    if (!athlete)
        return nullptr;
    ++opens;
    openChildDocument(home, athlete);
    return athlete;
}

VXDocumentBase* HomeTestApp::unsafeFindOpenDocument(std::string const& path) const
{
    auto const extra = extraOpen.find(path);
    if (extra != extraOpen.end())
        return extra->second;
    VXHomeDocument* home = homeDocument();
    return home ? home->findChildDocument(path) : nullptr;
}

std::vector<std::string> HomeTestApp::logLines() const
{
    std::vector<std::string> lines;
    std::ifstream in((fs::path(logsPath()) / "zyl4.log").string());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void writeAthleteFile(std::string const& dataFolder, std::string const& folder, std::string const& file,
                      std::string const& lastName, std::string const& firstName)
{
    fs::path const dir = fs::path(dataFolder) / folder;
    fs::create_directories(dir);
    FileAthlete athlete((dir / (file + ".zyl4athlete")).string());
    athlete.setLastName(lastName);
    athlete.setFirstName(firstName);
    std::string error;
    athlete.saveDocument(error);
}
