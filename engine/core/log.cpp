/*
 * Sends each log line to the console, the open log file and the current capture, in that order and
 * under one lock. The file, its path, the quiet flag and the capture pointer are shared by the
 * whole program. Opening a file first thins out older logs, then closes the previous file and
 * starts one named by the current time.
 */
#include "engine/core/log.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>

namespace eng {

namespace {
std::ofstream g_file;
std::string g_path;
bool g_quiet = false;
LogCapture* g_capture = nullptr;
std::recursive_mutex g_mutex;
} // namespace

void detail::log_line(bool warning, const std::string& line) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (!g_quiet) {
        if (warning)
            std::cerr << "WARNING: " << line << '\n';
        else
            std::cout << line << '\n';
    }
    if (g_file.is_open()) {
        g_file << (warning ? "WARNING: " : "") << line << '\n';
        // Flushed per line, so the file is current even if the program dies right after.
        g_file.flush();
    }
    if (g_capture) {
        // Captures get the bare text without the WARNING mark; a warning lands in both lists.
        g_capture->_lines.push_back(line);
        if (warning) g_capture->_warnings.push_back(line);
    }
}

std::string log_open_file(const std::string& dir, const std::string& prefix, int keep) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot create " + dir + ": " + ec.message();
    // Rotate: keep only the newest `keep` logs of earlier runs.
    std::vector<fs::path> old;
    for (auto& e : fs::directory_iterator(dir, ec)) {
        auto name = e.path().filename().string();
        if (name.rfind(prefix + "-", 0) == 0 && e.path().extension() == ".log") old.push_back(e.path());
    }
    // The stamp has fixed-width fields from year down to millisecond, so name order is age order
    // and the oldest comes first.
    std::sort(old.begin(), old.end());
    // Runs before the new file exists: with keep at 5, up to six files remain afterwards. A
    // negative keep counts as 0.
    while (static_cast<int>(old.size()) > std::max(0, keep)) {
        // A failed removal is ignored; the entry still leaves the list, so the loop ends.
        fs::remove(old.front(), ec);
        old.erase(old.begin());
    }
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    // UTC, so a change of local time cannot upset the name order.
    gmtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    char full[48];
    std::snprintf(full, sizeof full, "%s-%03d", stamp, static_cast<int>(ms));
    // Must come before g_path is set, since closing clears it.
    log_close_file();
    g_path = (fs::path(dir) / (prefix + "-" + full + ".log")).string();
    g_file.open(g_path, std::ios::out | std::ios::trunc);
    if (!g_file) {
        g_path.clear();
        return "cannot write the log file in " + dir;
    }
    return {};
}

void log_close_file() {
    if (g_file.is_open()) g_file.close();
    g_path.clear();
}

std::string log_file_path() {
    return g_path;
}
void log_set_quiet(bool quiet) {
    g_quiet = quiet;
}

// Captures nest: the newest one gets the lines and the outer one resumes when it ends, so they
// must be destroyed in reverse order of creation.
LogCapture::LogCapture() : _prev(g_capture) {
    g_capture = this;
}
LogCapture::~LogCapture() {
    g_capture = _prev;
}
bool LogCapture::contains(const std::string& part) const {
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}
void LogCapture::clear() {
    _lines.clear();
    _warnings.clear();
}

} // namespace eng
