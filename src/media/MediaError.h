#pragma once
// A failure of the media layer, on both sides of the sound module's edge.
#include <stdexcept>

// what() is the media layer's message ("No MCI device open" for a stop with nothing open).
class EMediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
