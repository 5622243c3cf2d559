// The test server's default submit_report: checks a queued report the way a
// real server would and keeps the ones it takes.
#include "engine/core/json.hpp"
#include "tools/test_server/core_state.hpp"

namespace tsrv {

Reply Core::submit_report(const Call& call) {
    State& s = *st;
    switch (s.report_mode) {
    case ReportMode::too_large:
        return {3, "report too large"};
    case ReportMode::bad_json:
        return {3, "bad json"};
    case ReportMode::bad_type:
        return {3, "bad type"};
    case ReportMode::unavailable:
        return {14, "reports are paused"};
    case ReportMode::take:
        break;
    }
    if (call.payload.size() > REPORT_MAX) return {3, "report too large"};
    eng::Json r = eng::json_parse(call.payload);
    if (!r.is_object()) return {3, "bad json"};
    const std::string type = eng::jstr(r, "type");
    if (type != "crash" && type != "bug") return {3, "bad type"};
    s.reports.push_back(call.payload);
    return {0, "", "{}"};
}

} // namespace tsrv
