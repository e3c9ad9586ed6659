#pragma once
// How every reader of the file facilities takes in an open file's bytes, on
// every platform.

#include <cstddef>
#include <string>

namespace text {

// Reads fd to its end, or to just before its first zero byte when
// endAtZero, and at most `enough` bytes, into bytes. Gives the errno of a
// failed read, or 0; throws std::bad_alloc past the ceiling.
int readInto(int fd, std::string& bytes, bool endAtZero, std::size_t enough, std::size_t ceiling);

// As above, with the ceiling that lookUpCeiling gives, looked up only once
// the bytes outgrow one read's piece (64 KiB): for a short file, a table,
// the lookup takes longer than the read itself.
int readInto(int fd, std::string& bytes, bool endAtZero, std::size_t enough, std::size_t (*lookUpCeiling)());

}  // namespace text
