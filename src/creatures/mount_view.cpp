/*
 * Answers lookups in the mount table, falling back to empty values when an entry is absent. The
 * lookups reach the table through data(), so after reset_cache() they see a fresh read. References
 * obtained earlier should not be kept across that call.
 */
#include "creatures/mount_view.hpp"

#include "creatures/table_file.hpp"
#include "engine/canvas/texture.hpp"
#include "engine/io/content.hpp"
#include "rules/rules_file.hpp"

namespace tol {

namespace {

TableFile& table() {
    static TableFile t(MountView::FILE_PATH);
    return t;
}

const eng::Json& empty_array() {
    static const eng::Json a = eng::Json::array();
    return a;
}

} // namespace

std::string MountView::pose_override;

const eng::Json& MountView::data() {
    return table().get();
}

void MountView::reset_cache() {
    table().reset();
}

const eng::Json& MountView::rules() {
    const eng::Json& r = eng::jget(data(), "rules");
    return r.is_object() ? r : empty_rules_object();
}

const eng::Json& MountView::list() {
    const eng::Json& l = eng::jget(data(), "mounts");
    return l.is_array() ? l : empty_array();
}

const eng::Json& MountView::def(std::string_view id) {
    // A linear search; entries that are not objects are skipped but still count in the token
    // index.
    for (const eng::Json& m : list())
        if (m.is_object() && eng::jstr(m, "id") == id) return m;
    return empty_rules_object();
}

// With three mounts, "2c" loses its suffix and gives the third mount as CASTING, "2" gives it as
// RIDING, and "3" gives NONE.
std::pair<std::string, MountView::State> MountView::parse_mt(std::string_view mt) {
    State state = RIDING;
    if (!mt.empty() && mt.back() == 'c') {
        mt.remove_suffix(1);
        state = CASTING;
    }
    long long index = 0;
    const eng::Json& mounts = list();
    if (!parse_whole(mt, index) || index < 0 || index >= static_cast<long long>(mounts.size()))
        return {"", NONE};
    return {eng::jstr(mounts[std::size_t(index)], "id"), state};
}

std::shared_ptr<eng::Texture> MountView::icon(std::string_view id) {
    const std::string path = eng::jstr(def(id), "icon");
    if (path.empty() || !eng::Content::exists(path)) return nullptr;
    return eng::Texture::load(path);
}

eng::Color MountView::color(std::string_view id) {
    // Serves a puff text that cannot be read as a colour; a missing one already becomes
    // DEFAULT_PUFF.
    const eng::Color fallback = eng::Color::from_hex(DEFAULT_PUFF);
    return eng::Color::from_hex(eng::jstr(def(id), "puff", DEFAULT_PUFF), fallback);
}

} // namespace tol
