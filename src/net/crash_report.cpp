// CrashReport: the run marker, the report queue in the per-user folder, the
// log tail and the send pass.
#include "net/crash_report.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <tuple>

#include "engine/core/clock.hpp"
#include "engine/core/file_util.hpp"
#include "engine/core/log.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "engine/io/user_dir.hpp"
#include "engine/os/app_events.hpp"
#include "engine/os/os.hpp"
#include "engine/os/system_info.hpp"
#include "net/account.hpp"
#include "net/game_client.hpp"

namespace tol {

namespace {
namespace fs = std::filesystem;

// The first instance constructed claims this pointer, and only that one clears it; further
// instances work on their own without replacing it.
CrashReport* g_service = nullptr;

std::int64_t now_ts() {
    return static_cast<std::int64_t>(std::floor(eng::Clock::unix_time()));
}

std::string local_stamp() {
    eng::DateTime d = eng::Clock::local_datetime();
    return eng::format("%04d-%02d-%02dT%02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
}

// The JSON object in a file; an empty record for anything else.
eng::Json read_object(const std::string& path) {
    std::string text;
    if (!eng::read_file(path, text)) return eng::Json::object();
    eng::Json j = eng::json_parse(text);
    return j.is_object() ? j : eng::Json::object();
}

// The queue order: the timestamp in the name ("type_ts_rand.json").
std::int64_t name_ts(const std::string& name) {
    // "crash_1700000000_42.json" splits into "crash", "1700000000" and "42.json". A report type
    // must therefore hold no underscore, which would shift the number out of place.
    auto parts = eng::split(name, "_");
    if (parts.size() < 3) return 0;
    try {
        // stoll throws on text without a leading number and on overflow. Such a file gets 0, so it
        // sorts first and is the first to go when the queue is trimmed.
        return std::stoll(parts[1]);
    } catch (...) {
        return 0;
    }
}

// Session tokens have no business in a log, but a report leaves the machine:
// whatever looks like one is blanked on the way out.
std::string blank_tokens(const std::string& text) {
    static const std::regex jwt(R"(eyJ[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]*)");
    static const std::regex bearer(R"((Bearer\s+)[^\s"']+)", std::regex::icase);
    // The token pattern runs first, then the Bearer one, which keeps the word and its space
    // through $1: "Bearer abc" becomes "Bearer <token>". A token already blanked after Bearer is
    // matched again and comes out the same.
    return std::regex_replace(std::regex_replace(text, jwt, "<token>"), bearer, "$1<token>");
}
} // namespace

// The process id, the running check and the environment are asked at each call; the other fields
// are read once, here. The constructor takes any System, so these answers can be replaced.
CrashReport::System CrashReport::System::real() {
    System s;
    s.pid = [] { return eng::SystemInfo::process_id(); };
    s.running = [](int pid) { return eng::SystemInfo::process_running(pid); };
    s.env = [](const std::string& name) { return eng::SystemInfo::env(name); };
    s.windows = eng::SystemInfo::is_windows();
    s.os = eng::SystemInfo::os_name();
    s.os_ver = eng::SystemInfo::os_version();
    s.gpu = eng::OS::adapter_name();
    s.locale = eng::SystemInfo::locale();
    return s;
}

CrashReport* CrashReport::create(eng::SceneTree& tree, const std::vector<std::string>& user_args,
                                 bool headless) {
    // A second call returns the existing service and ignores its arguments, so the first caller
    // decides whether reporting is on.
    if (g_service) return g_service;
    auto* s = tree.add_singleton(std::make_unique<CrashReport>());
    s->start(headless, user_args);
    return s;
}

CrashReport* CrashReport::get() {
    return g_service;
}

CrashReport::CrashReport(System system) : eng::Node("CrashReport"), _sys(std::move(system)) {
    // It keeps the marker while the game is paused, too.
    set_process_mode(eng::ProcessMode::ALWAYS);
    // Claimed at construction, so get() can already return the service before start() has enabled
    // it.
    if (!g_service) g_service = this;
}

CrashReport::~CrashReport() {
    // _exit_tree has usually done this already; the second call then finds no marker and returns.
    remove_marker();
    if (g_service == this) g_service = nullptr;
}

void CrashReport::_exit_tree() {
    remove_marker();
}

std::string CrashReport::queue_dir() const {
    return eng::UserDir::file(QUEUE_DIR);
}

// The marker exists while a run is active. Finding one at the start means the earlier run never
// reached its removal, unless its process is still alive. The check must come before write_marker,
// which replaces the evidence.
void CrashReport::start(bool headless, const std::vector<std::string>& user_args) {
    _enabled = !headless && std::find(user_args.begin(), user_args.end(), NO_REPORT_ARG) == user_args.end();
    if (!_enabled) return;
    _start_ts = now_ts();
    eng::make_dirs(queue_dir());
    const std::string marker = eng::UserDir::file(MARKER);
    if (eng::file_exists(marker)) {
        eng::Json m = read_object(marker);
        const std::int64_t pid = eng::jint(m, "pid", 0);
        // With marker pid 4120 and own pid 5000, a running 4120 is a second instance and gives no
        // report; a dead one gives a crash report. A marker with the own pid is a reused number,
        // since this run has not written one yet, and a missing pid also counts as a crash.
        const bool other_live = pid > 0 && pid != _sys.pid() && _sys.running(static_cast<int>(pid));
        if (!other_live) {
            eng::Json r{{"type", "crash"},
                        {"text", eng::format("previous run did not quit cleanly (started %s)",
                                             eng::jstr(m, "start", "?").c_str())},
                        {"log", log_tail(previous_log())},
                        {"run_ts", eng::jint(m, "ts", 0)}};
            // queue_report lets these fields win over its base, so the report names the version
            // that crashed, not the one now running.
            if (eng::jget(m, "ver").is_string()) r["ver"] = m["ver"];
            queue_report(r);
            eng::log("[crash_report] the previous run did not quit cleanly; report queued");
        }
    }
    write_marker();
    eng::AppEvents::close_requested().connect(this, [this] { remove_marker(); });
    // A paused app may be ended by the system without notice. With the marker gone by then, that
    // does not count as a crash; resuming puts it back.
    eng::AppEvents::paused().connect(this, [this] { remove_marker(); });
    eng::AppEvents::resumed().connect(this, [this] { write_marker(); });
}

void CrashReport::write_marker() {
    if (!_enabled) return;
    eng::Json m{{"ts", _start_ts}, {"start", local_stamp()}, {"ver", Account::VERSION}, {"pid", _sys.pid()}};
    eng::write_file_atomic(eng::UserDir::file(MARKER), eng::json_dump(m));
}

void CrashReport::remove_marker() {
    if (!_enabled) return;
    const std::string marker = eng::UserDir::file(MARKER);
    if (!eng::file_exists(marker)) return;
    // An unreadable marker yields pid 0 and is removed like an own one.
    const std::int64_t pid = eng::jint(read_object(marker), "pid", 0);
    // Another instance that still runs owns it.
    if (pid == 0 || pid == _sys.pid() || !_sys.running(static_cast<int>(pid))) eng::remove_file(marker);
}

// ---- the queue ----

eng::Json CrashReport::base_fields() const {
    // Defaults for every report. `ts` is the time of queueing, while `run_ts`, added by the
    // callers, is the start of the run being reported.
    return eng::Json{
        {"ver", Account::VERSION},
        {"build", eng::to_lower(eng::SystemInfo::RUNTIME_NAME) + " " + eng::SystemInfo::RUNTIME_VERSION},
        {"os", _sys.os},
        {"os_ver", _sys.os_ver},
        {"gpu", _sys.gpu},
        {"locale", _sys.locale},
        {"ts", now_ts()}};
}

void CrashReport::queue_report(const eng::Json& fields) {
    eng::Json r = base_fields();
    // Copied over the base, so a caller's value replaces a default of the same name, `ts`
    // included, which also ends up in the file name.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        r[it.key()] = it.value();
    // Seeded once per process. The random part of the name keeps two reports of the same type and
    // second from landing on the same file, barring a rare equal draw.
    static eng::Rng rng = [] {
        eng::Rng g;
        g.randomize();
        return g;
    }();
    const std::string type = eng::jget(r, "type").is_string() ? r["type"].get<std::string>() : "x";
    const std::string name =
        eng::format("%s_%lld_%lld.json", type.c_str(), static_cast<long long>(eng::jint(r, "ts")),
                    static_cast<long long>(rng.randi_range(0, 99999)));
    const std::string path = queue_dir() + "/" + name;
    // A file that cannot be made queues nothing and trims nothing.
    if (!eng::write_file_atomic(path, eng::json_dump(r)).empty()) return;
    std::vector<std::string> files = queue();
    // Removes from the front, where the oldest are: with two files over QUEUE_MAX, i runs through
    // 0 and 1, then the rest fits. The loop stops at the limit, so the unsigned subtraction cannot
    // wrap.
    for (std::size_t i = 0; files.size() - i > QUEUE_MAX; ++i)
        eng::remove_file(files[i]);
}

std::vector<std::string> CrashReport::queue() const {
    std::vector<std::tuple<std::int64_t, fs::file_time_type, std::string>> found;
    std::error_code ec;
    // With the error code, a missing folder gives an empty loop instead of an exception.
    for (auto& e : fs::directory_iterator(queue_dir(), ec)) {
        const std::string name = e.path().filename().string();
        if (!eng::ends_with(name, ".json") || !e.is_regular_file(ec)) continue;
        found.emplace_back(name_ts(name), e.last_write_time(ec), e.path().string());
    }
    // Tuples compare field by field: the timestamp in the name, then the file time, then the path.
    // This gives files of the same second a fixed order, which both trimming and sending follow.
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& f : found)
        out.push_back(std::get<2>(f));
    return out;
}

// ---- the log ----

std::string CrashReport::previous_log() const {
    const std::string current = eng::log_file_path();
    const std::string cur_name = fs::path(current).filename().string();
    // Logs of this program are "<prefix>-<stamp>.log".
    const auto dash = cur_name.find('-');
    // The dash stays in the prefix: a current log "game-0101.log" gives "game-", so logs of a
    // program called "gamepad" do not match.
    const std::string prefix = dash == std::string::npos ? "tolmeric-" : cur_name.substr(0, dash + 1);
    std::string best;
    fs::file_time_type best_t{};
    std::error_code ec;
    for (auto& e : fs::directory_iterator(eng::UserDir::logs_dir(), ec)) {
        const std::string name = e.path().filename().string();
        if (!eng::starts_with(name, prefix) || !eng::ends_with(name, ".log") || name == cur_name) continue;
        const auto t = e.last_write_time(ec);
        // The newest file time wins, and on equal times the greater path, so the result does not
        // depend on the order of the folder listing. With no match the path stays empty, and
        // log_tail turns that into an empty text.
        if (best.empty() || t > best_t || (t == best_t && e.path().string() > best)) {
            best = e.path().string();
            best_t = t;
        }
    }
    return best;
}

std::string CrashReport::log_tail(const std::string& path) const {
    if (path.empty()) return "";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return "";
    // A file 500 bytes longer than LOG_TAIL_BYTES is read from byte 500; a shorter one from 0.
    const std::streamoff from =
        std::max<std::streamoff>(0, size - static_cast<std::streamoff>(LOG_TAIL_BYTES));
    in.seekg(from);
    std::string bytes(static_cast<std::size_t>(size - from), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Keeps only the bytes really read, so a short read leaves no zero bytes at the end.
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    if (from > 0) {
        // Start at a whole line; a tail without a line break stays whole.
        const auto nl = bytes.find('\n');
        if (nl != std::string::npos) bytes.erase(0, nl + 1);
    }
    std::string text = eng::utf8_lossy(bytes);
    // The home path often contains the account name, so it is shortened to "~". On Windows a log
    // can also hold the path with forward slashes, hence the second replacement below.
    const std::string home = _sys.env(_sys.windows ? "USERPROFILE" : "HOME");
    if (!home.empty()) {
        text = eng::replace_all(text, home, "~");
        const std::string fwd = eng::replace_all(home, "\\", "/");
        if (fwd != home) text = eng::replace_all(text, fwd, "~");
    }
    return blank_tokens(text);
}

// ---- bug reports and sending ----

void CrashReport::report_bug(const std::string& text, const eng::Json& extra) {
    if (!_enabled) return;
    // Cut by characters, not bytes, so a letter is never split.
    std::string cut;
    std::size_t count = 0, i = 0;
    while (i < text.size() && count < TEXT_MAX) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xC3 starts two bytes, 0xE2 three, 0xF0 four. A stray
        // byte counts as one character. If the text ends inside a character, append takes what is
        // left, the loop ends, and utf8_lossy deals with the remainder.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        cut.append(text, i, len);
        i += len;
        ++count;
    }
    eng::Json r{{"type", "bug"},
                {"text", eng::utf8_lossy(cut)},
                {"log", log_tail(eng::log_file_path())},
                {"run_ts", _start_ts}};
    // Extra fields come last and can replace any of those above.
    if (extra.is_object())
        for (auto it = extra.begin(); it != extra.end(); ++it)
            r[it.key()] = it.value();
    queue_report(r);
    // Sends at once only if an earlier send_queued left a client and a valid session; otherwise
    // the report waits in the queue.
    if (_client && _session.is_valid()) send_queued(_client, _session);
}

void CrashReport::send_queued(std::shared_ptr<GameClient> client, const GameSession& session) {
    if (!_enabled || !client || !session.is_valid()) return;
    // Remembered before the busy check, so even a call during a running pass updates what
    // report_bug will use.
    _client = client;
    _session = session;
    if (*_sending) return;
    *_sending = true;
    // The pass gets a fixed list. A report queued while it runs is not part of it and waits for
    // the next call.
    send_pass(this, std::move(client), session, queue());
}

// The client, session and list are taken by value because the coroutine outlives the call that
// started it. For the same reason self is used only before the first co_await.
eng::Task CrashReport::send_pass(CrashReport* self, std::shared_ptr<GameClient> client, GameSession session,
                                 std::vector<std::string> files) {
    // The flag is cleared however the pass ends, also when an answer never comes.
    struct Done {
        // A shared flag, so clearing it works even if the CrashReport is gone by then.
        std::shared_ptr<bool> flag;
        ~Done() { *flag = false; }
    } done{self->_sending};
    for (const std::string& file : files) {
        std::string text;
        if (!eng::read_file(file, text)) continue;
        RpcResult r = co_await client->rpc(session, RPC_ID, text);
        if (!r.is_error()) {
            // Deleted only after a good answer. If the answer is lost, the file stays and the same
            // report may be sent twice, but not dropped.
            eng::remove_file(file);
            continue;
        }
        const std::string& m = r.error.message;
        if (m.find("too large") != std::string::npos || m.find("bad json") != std::string::npos ||
            m.find("bad type") != std::string::npos) {
            eng::remove_file(file); // the server will never take it
            continue;
        }
        // Any other error, such as a lost connection, would likely hit the next file too. The pass
        // ends, and this file and those after it stay queued.
        eng::warn("[crash_report] send stopped: ", m);
        co_return;
    }
}

} // namespace tol
