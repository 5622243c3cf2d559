// Tagged log lines to standard output and, once opened, a per-run file.
// Warnings go to their own channel (standard error, marked in the file).
// Never pass a token, password or key.
#pragma once
#include <sstream>
#include <string>
#include <vector>

namespace eng {

namespace detail {
void log_line(bool warning, const std::string& line);
template <class... A> std::string concat(const A&... a) {
    std::ostringstream os;
    (os << ... << a);
    return os.str();
}
} // namespace detail

template <class... A> void log(const A&... a) {
    detail::log_line(false, detail::concat(a...));
}
template <class... A> void warn(const A&... a) {
    detail::log_line(true, detail::concat(a...));
}

// Opens <dir>/<prefix>-<stamp>.log for this run, keeping the newest `keep`
// older files with the same prefix. Gives an error text, empty on success.
std::string log_open_file(const std::string& dir, const std::string& prefix = "tolmeric", int keep = 5);
void log_close_file();
std::string log_file_path();
// Silences standard output/error (the file and captures still get lines).
void log_set_quiet(bool quiet);

// Collects lines while alive (tests read what was logged).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return _lines; }
    const std::vector<std::string>& warnings() const { return _warnings; }
    bool contains(const std::string& part) const;
    void clear();

  private:
    friend void detail::log_line(bool, const std::string&);
    std::vector<std::string> _lines, _warnings;
    LogCapture* _prev;
};

} // namespace eng
