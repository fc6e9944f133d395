// Loads arbitrary bytes as a previous-edition athlete file (behind its magic) with a home
// document open for the account, then uses what was read.

#include "PlainDocument.h"
#include "TestApp.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXHomeDocument.h"
#include "runtime/VXMemoryReader.h"
#include "vocabulary/VXGlobals.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::uint64_t sink = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static TestApp* app = new TestApp;
    static PlainHome* home = new PlainHome;
    app->setHomeDocument(home);
    if (size > 1u << 20)
        return 0;
    // The magic is given, so that the fuzzer spends its time behind it.
    std::string bytes("Tessendorfia Athlete File\x1A", 26);
    bytes.append(reinterpret_cast<char const*>(data), size);
    PlainDocument<VXAthleteDocument> athlete;
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()), "");
    std::string error;
    sink += athlete.loadDocument(&reader, "zyl4athlete", error);
    for (std::string const& name : {vSFTP, vTHR, vMHR, vTRUNPACE})
        sink += std::bit_cast<std::uint64_t>(athlete.variableValue(name, VXDate::currentDate(), false));
    sink += athlete.tags().size() + athlete.gender().size() + home->accounts().size();
    return 0;
}
