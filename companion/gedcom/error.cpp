// Error texts with their line numbers.
#include "companion/gedcom/error.h"

namespace gedcom {

std::string Describe(const Error& error) {
    if (error.line == 0) return error.message;
    return "line " + std::to_string(error.line) + ": " + error.message;
}

} // namespace gedcom
