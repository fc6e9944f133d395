// Reads arbitrary bytes as the online service's replies: as a user record (the account and its
// athletes), as a download's base64 "data" (decoded, inflated when gzip), and as an address
// whose host decides where a photo may be fetched. The base64 coder must give its input back.

#include "home/VXQuenlorAccount.h"
#include "runtime/VXJSON.h"
#include "service/Quenlor.h"
#include "sync/VXQuenlorLoginThread.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::string const text(reinterpret_cast<char const*>(data), size);

    VXQuenlorAccount account;
    std::list<VXQuenlorAthlete> athletes;
    std::string const error = VXQuenlorLoginThread::readUserRecord(json::Deserialize(text), account, athletes);
    for (VXQuenlorAthlete const& athlete : athletes) {
        if (!error.empty())
            std::abort();
        (void)athlete.firstName();
        (void)athlete.lastName();
        (void)athlete.userName();
        (void)athlete.athleteID();
    }

    std::string bytes, reason;
    if (!Quenlor::decodeFileData(text, bytes, reason) && (reason.empty() || !bytes.empty()))
        std::abort();

    std::string encoded, decoded;
    Quenlor::b64encode(text, encoded);
    if (encoded.size() != (text.size() + 2) / 3 * 4 || Quenlor::b64decode(encoded, decoded) != text)
        std::abort();

    std::string const host = Quenlor::hostOfAddress(text);
    if (Quenlor::isLoopbackHost(host) && host.find_first_of("@/?#") != std::string::npos)
        std::abort();
    (void)Quenlor::isHttpsAddress(text);
    (void)Quenlor::pathEncode(text);
    (void)Quenlor::formEncode(text);
    return 0;
}
