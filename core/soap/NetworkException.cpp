/*
 * Turns a failure code into its symbol and description by using the code as an index into a
 * constant table. Both lookups test the range first, what() goes through the description lookup,
 * and the two throw helpers differ only in whether they carry an operating system error number.
 */
#include "soap/NetworkException.h"

namespace {

struct NetworkExceptionText {
    char const* symbol;
    char const* description;
};

// Row order is the lookup key: a row must sit at the index equal to its ExceptionCode value. For
// example, read_failed is 4 and is the fifth row.
constexpr NetworkExceptionText NetworkExceptions[] = {
    {"invalid_address", "An unknown or invalid address was supplied."},
    {"invalid_host", "Unknown or invalid host name was supplied."},
    {"invalid_network", "An invalid network name was supplied."},
    {"invalid_service", "An invalid service name was supplied."},
    {"read_failed", "A read operation failed."},
    {"write_failed", "A write operation failed."},
    {"socket_path_exceeded", "File path exceeded the system limit."},
    {"eof_encountered", "An end of file marker was detected while reading from a stream."},
    {"system_call_failure", "The operating system reported a failure during a system call."},
    {"system_call_timout", "The call made to the operating system has timed out."},
};

// Counted from the table, so the range checks follow when a row is added.
constexpr int kCodeCount = static_cast<int>(sizeof(NetworkExceptions) / sizeof(NetworkExceptions[0]));

} // namespace

NetworkException::NetworkException(ExceptionCode code, char const* /*text*/, int64_t nativeCode)
    : _code(code), _nativeCode(nativeCode)
{
}

char const* NetworkException::what() const noexcept
{
    char const* description = getErrorDescription(_code);
    // Callers may print the result without a null test, even for a code outside the table.
    return description ? description : "";
}

char const* NetworkException::getErrorSymbol(int code)
{
    return code >= 0 && code < kCodeCount ? NetworkExceptions[code].symbol : nullptr;
}

char const* NetworkException::getErrorDescription(int code)
{
    return code >= 0 && code < kCodeCount ? NetworkExceptions[code].description : nullptr;
}

void NetworkException::throwNetworkException(ExceptionCode code, char const* text)
{
    throw NetworkException(code, text, 0);
}

// A literal 0 as second argument is ambiguous between the two overloads; pass a typed int64_t or
// nullptr.
void NetworkException::throwNetworkException(ExceptionCode code, int64_t nativeCode)
{
    throw NetworkException(code, nullptr, nativeCode);
}
