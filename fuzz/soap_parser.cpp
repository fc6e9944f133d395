#include "soap/SOAPEncoder.h"
#include "soap/SOAPParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

// Parse hostile text: no crash, no hang, a fault exactly when the parse fails, and whatever
// tree was read can be written out; a fault reply made from the fault holds no NUL unless the
// message itself did.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::string const text(reinterpret_cast<char const*>(data), size);
    SOAPParser parser;
    SOAPElement root;
    bool const ok = parser.parseMessage(text, root);
    if (ok != (parser.getFault() == nullptr))
        std::abort();

    std::ostringstream stream;
    root.serialize(stream);
    SOAPElement copy(root);
    copy = root;

    if (!ok) {
        SOAPEncoder encoder;
        std::string const reply = encoder.encodeFault(*parser.getFault());
        if (text.find('\0') == std::string::npos && reply.find('\0') != std::string::npos)
            std::abort();
    }

    // Reading from any position must stay inside the text as well.
    if (size > 0) {
        SOAPParser again;
        SOAPElement element;
        int64_t position = static_cast<int64_t>(data[0]) % static_cast<int64_t>(size);
        again.parseMessage(text, element, position);
        if (position < 0 || static_cast<size_t>(position) > size)
            std::abort();
    }
    return 0;
}
