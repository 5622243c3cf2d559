// Fuzz harness: the pet and mount tables (a content pack may replace them) and
// the look tokens the server sends for them. The input is written as both
// data/pets.json and data/mounts.json of a scratch content root; the tables are
// read afresh, every lookup the windows and the online world make runs over
// them, and the input's first line is parsed as a pet and a mount token.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "creatures/mount_view.hpp"
#include "creatures/pet_view.hpp"
#include "engine/core/log.hpp"
#include "engine/io/content.hpp"
#include "fuzz/scratch_dir.hpp"

namespace {

fuzz::ScratchDir& root() {
    static fuzz::ScratchDir dir;
    return dir;
}

void pet_queries(std::string_view token) {
    using tol::PetView;
    const eng::Json& species = eng::jget(PetView::data(), "species");
    const std::size_t n = species.is_array() ? species.size() : 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string id = eng::jstr(species[i], "id");
        PetView::species_def(id);
        PetView::can_show(id);
        for (int stars = -1; stars <= 7; ++stars) {
            PetView::spec_info(id, stars);
            PetView::stage_name(id, stars);
        }
        for (const char* skin : {"0", "1", "99", "-3", "x"}) {
            const eng::Json r = PetView::parse_pt(std::to_string(i) + "." + skin + ".9");
            if (r.empty() || eng::jint(r, "star") != 5) std::abort();
        }
    }
    if (!PetView::parse_pt(std::to_string(n) + ".0.1").empty()) std::abort();
    const eng::Json r = PetView::parse_pt(token);
    if (!r.empty() && (eng::jint(r, "star") < 1 || eng::jint(r, "star") > 5)) std::abort();
}

void mount_queries(std::string_view token) {
    using tol::MountView;
    MountView::rules();
    const eng::Json& list = MountView::list();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string id = eng::jstr(list[i], "id");
        MountView::def(id);
        MountView::color(id);
        if (MountView::parse_mt(std::to_string(i) + "c").second != MountView::CASTING) std::abort();
    }
    if (MountView::parse_mt(std::to_string(list.size())).second != MountView::NONE) std::abort();
    MountView::parse_mt(token);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::log_set_quiet(true);
    eng::Content::set_root(root().path.string());
    eng::Content::clear_overlays();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    root().write("data/pets.json", data, size);
    root().write("data/mounts.json", data, size);
    tol::PetView::reset_cache();
    tol::MountView::reset_cache();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string_view token = text.substr(0, text.find('\n'));
    pet_queries(token);
    mount_queries(token);
    return 0;
}
