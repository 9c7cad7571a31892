// The reason a GEDCOM file cannot be read, with the line it was found on.
#pragma once
#include <cstdint>
#include <string>

namespace gedcom {

struct Error {
    std::uint32_t line = 0; // 1-based; 0 when no line applies
    std::string message;    // UTF-8, one sentence without the line number
};

// "line N: message" (or the message alone when no line applies).
std::string Describe(const Error& error);

} // namespace gedcom
