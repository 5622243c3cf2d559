// Plain file helpers the core needs itself (the config file writes through
// them); engine/io/files.hpp is the public face of these.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Writes data to a temporary file beside `path`, flushes it to disk, renames
// it over `path` and syncs the folder. Gives an error text, empty on success; on failure the old file
// (if any) is left as it was and no temporary stays behind. owner_only makes the
// file readable and writable by its owner only (0600).
std::string write_file_atomic(const std::string& path, std::string_view data, bool owner_only = false);
// Whole file; false (out cleared) when it cannot be read.
bool read_file(const std::string& path, std::string& out);
bool read_file_bytes(const std::string& path, std::vector<std::uint8_t>& out);
// A regular file (or a link to one) exists at path.
bool file_exists(const std::string& path);
bool dir_exists(const std::string& path);
// Creates the folder and its parents; true when it exists afterwards.
bool make_dirs(const std::string& path);
// Removes a file; true when it is gone afterwards (also when it never was).
bool remove_file(const std::string& path);

// Test hook: makes the next write_file_atomic call fail after writing half of
// the data into its temporary file (tests of the "old file stays" rule).
void fail_next_atomic_write_for_test();

} // namespace eng
