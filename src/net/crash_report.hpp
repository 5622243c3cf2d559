// CrashReport: the run-wide service that notices a run that did not end
// cleanly (its marker file was left behind) and queues a report with that
// run's log, queues the player's bug reports, and sends the queue through
// the server RPC "submit_report" once the game has joined a zone.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/node.hpp"
#include "engine/core/task.hpp"
#include "net/game_session.hpp"

namespace eng {
class SceneTree;
}

namespace tol {

class GameClient;

class CrashReport : public eng::Node {
  public:
    static constexpr const char* MARKER = "run.marker";
    static constexpr const char* QUEUE_DIR = "crash_reports";
    static constexpr std::size_t LOG_TAIL_BYTES = 48000;
    static constexpr std::size_t TEXT_MAX = 4000;
    static constexpr std::size_t QUEUE_MAX = 10;
    static constexpr const char* RPC_ID = "submit_report";
    static constexpr const char* NO_REPORT_ARG = "--nocrashreport";

    // What the service asks of the machine; tests replace the parts they need.
    struct System {
        std::function<int()> pid;
        std::function<bool(int)> running;
        std::function<std::string(const std::string&)> env;
        bool windows = false;
        std::string os, os_ver, gpu, locale;
        static System real();
    };

    // Makes the service under the tree's root and starts it (see start). A
    // second call gives the existing service.
    static CrashReport* create(eng::SceneTree& tree, const std::vector<std::string>& user_args,
                               bool headless);
    // The service, or null when none was made.
    static CrashReport* get();

    explicit CrashReport(System system = System::real());
    ~CrashReport() override;

    // Off for the whole run when headless or when the program's own
    // arguments hold --nocrashreport. On: notes the start, queues a crash
    // report for a previous run that left its marker, writes this run's marker.
    void start(bool headless, const std::vector<std::string>& user_args);
    bool enabled() const { return _enabled; }

    // Sends the queue, oldest first (one pass at a time); the client and
    // session are kept for later bug reports.
    void send_queued(std::shared_ptr<GameClient> client, const GameSession& session);
    // Queues the player's report; extra keys override the report's own.
    void report_bug(const std::string& text, const eng::Json& extra = eng::Json::object());

    // The marker is gone while the game is in the background or closing.
    void remove_marker();
    void write_marker();

    // The queued files, oldest first.
    std::vector<std::string> queue() const;
    // The log of the run before this one: the newest earlier log file, ""
    // when none is left.
    std::string previous_log() const;
    // The end of a log file as the report carries it (home folder as "~",
    // tokens blanked).
    std::string log_tail(const std::string& path) const;
    bool sending() const { return *_sending; }

    void _exit_tree() override;

  private:
    eng::Json base_fields() const;
    void queue_report(const eng::Json& fields);
    std::string queue_dir() const;
    eng::Task send_pass(CrashReport* self, std::shared_ptr<GameClient> client, GameSession session,
                        std::vector<std::string> files);

    System _sys;
    bool _enabled = false;
    std::int64_t _start_ts = 0;
    std::shared_ptr<GameClient> _client;
    GameSession _session;
    std::shared_ptr<bool> _sending = std::make_shared<bool>(false);
};

} // namespace tol
