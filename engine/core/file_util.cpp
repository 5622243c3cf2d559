/*
 * Reads, writes, checks and removes files through POSIX calls. write_file_atomic does the delicate
 * work: it fills a uniquely named temporary, flushes and closes it, renames it over the target and
 * then syncs the folder, and that order must stay. The helpers share no state except a name
 * counter and a one-shot test flag, both atomic.
 */
#include "engine/core/file_util.hpp"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {
std::atomic<bool> g_fail_next{false};
std::atomic<unsigned> g_counter{0};

// Takes the error number as an argument, so the text does not depend on errno still being
// unchanged in here.
std::string errtext(const char* what, const std::string& path, int err) {
    return std::string(what) + " " + path + ": " + std::strerror(err);
}
// Makes a rename durable: without it a crash right after a save can bring
// back the old file. Best effort: the file is already in place, so a folder
// that cannot be synced is no reason to report the save as failed.
void sync_parent_dir(const std::string& path) {
    auto slash = path.rfind('/');
    // "a.cfg" gives ".", "/a.cfg" gives "/" and "d/a.cfg" gives "d".
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

void fail_next_atomic_write_for_test() {
    g_fail_next = true;
}

std::string write_file_atomic(const std::string& path, std::string_view data, bool owner_only) {
    if (path.empty()) return "empty path";
    // Being in the same folder lets rename work without crossing file systems. The process id and
    // counter keep simultaneous writers apart.
    std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(g_counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, owner_only ? 0600 : 0644);
    if (fd < 0) return errtext("cannot create", tmp, errno);
    // msg is built before this runs, so close and unlink cannot disturb the errno it reports.
    auto fail = [&](const std::string& msg) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return msg;
    };
    // The mode given to open is reduced by the umask; fchmod sets exactly 0600.
    if (owner_only && ::fchmod(fd, 0600) != 0) return fail(errtext("cannot set permissions of", tmp, errno));
    std::size_t want = data.size();
    // exchange takes the flag once. A call that fails before this point leaves it set for the
    // next.
    bool inject = g_fail_next.exchange(false);
    if (inject) want = data.size() / 2;
    std::size_t done = 0;
    while (done < want) {
        ssize_t n = ::write(fd, data.data() + done, want - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errtext("cannot write", tmp, errno));
        }
        // write may accept only part of the data, so the loop carries on from done.
        done += static_cast<std::size_t>(n);
    }
    if (inject) return fail("cannot write " + tmp + ": injected fault");
    // Must come before the rename, or a crash could leave the new name on data that never reached
    // the disk.
    if (::fsync(fd) != 0) return fail(errtext("cannot flush", tmp, errno));
    if (::close(fd) != 0) {
        // fail is not used here, as it would close fd a second time. errno is saved before unlink
        // can change it.
        int e = errno;
        ::unlink(tmp.c_str());
        return errtext("cannot close", tmp, e);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        return errtext("cannot replace", path, e);
    }
    sync_parent_dir(path);
    return {};
}

bool read_file(const std::string& path, std::string& out) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Opening a folder read-only succeeds, so it has to be turned away here.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    char buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool read_file_bytes(const std::string& path, std::vector<std::uint8_t>& out) {
    std::string s;
    bool ok = read_file(path, s);
    // read_file clears s on failure, so out ends up empty then as well.
    out.assign(s.begin(), s.end());
    return ok;
}

bool file_exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool dir_exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool make_dirs(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The answer comes from looking at the path, not from ec, so a folder that was already there
    // counts as success.
    return dir_exists(path);
}

bool remove_file(const std::string& path) {
    if (::unlink(path.c_str()) == 0) return true;
    return errno == ENOENT;
}

} // namespace eng
