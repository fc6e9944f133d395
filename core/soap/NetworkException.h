#pragma once

#include <cstdint>
#include <exception>

// The one failure the socket layer throws: a code from a fixed table and the operating system's
// error number at the moment of the failure (0 when it was not a system error).
class NetworkException : public std::exception {
public:
    enum ExceptionCode : int32_t {
        invalid_address = 0,
        invalid_host = 1,
        invalid_network = 2,
        invalid_service = 3,
        read_failed = 4,
        write_failed = 5,
        socket_path_exceeded = 6,
        eof_encountered = 7,
        system_call_failure = 8,
        system_call_timout = 9,
    };

    // The text is not kept: every text comes from the table.
    NetworkException(ExceptionCode code, char const* text, int64_t nativeCode);

    ExceptionCode getErrorCode() const { return _code; }
    int64_t getNativeErrorCode() const { return _nativeCode; }
    char const* what() const noexcept override;

    // Null for a code outside the table.
    static char const* getErrorSymbol(int code);
    static char const* getErrorDescription(int code);

    [[noreturn]] static void throwNetworkException(ExceptionCode code, char const* text);
    [[noreturn]] static void throwNetworkException(ExceptionCode code, int64_t nativeCode);

private:
    ExceptionCode _code;
    int64_t _nativeCode;
};
