#include "runtime/VXJSON.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Parse, write what was read, read that back: the second reading must succeed and give the
// same text again (the writer's text is the reader's fixed point).
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::string const text(reinterpret_cast<char const*>(data), size);
    json::Value const value = json::Deserialize(text);
    if (value.GetType() == json::NullVal)
        return 0;
    if (value.GetType() != json::ObjectVal && value.GetType() != json::ArrayVal)
        std::abort();

    std::string const written = json::Serialize(value);
    json::Value const again = json::Deserialize(written);
    if (again.GetType() != value.GetType())
        std::abort();
    if (json::Serialize(again) != written)
        std::abort();
    return 0;
}
