#include "creatures/pet_view.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "creatures/table_file.hpp"
#include "engine/core/text.hpp"
#include "engine/io/content.hpp"
#include "rules/rules_file.hpp"
#include "world/world3d_view.hpp"

namespace tol {

namespace {

TableFile& table() {
    static TableFile t(PetView::FILE_PATH);
    return t;
}

const std::vector<double> DEFAULT_BONUS = {0.3, 0.45, 0.6, 0.8, 1.0};
const char* const STAGE_TITLE[] = {"", "Evolved", "Ascended"};

std::vector<std::string_view> split_dots(std::string_view s) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = s.find('.', start);
        parts.push_back(s.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

long long whole_or(std::string_view s, long long def) {
    long long v = 0;
    return parse_whole(s, v) ? v : def;
}

// "30 %": a share written as whole percent, rounded to the nearest.
std::string percent(double share) {
    return std::to_string(std::lround(share * 100.0)) + " %";
}

void replace_all(std::string& s, std::string_view what, const std::string& with) {
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

} // namespace

PetView::PetView() : eng::Node2D("PetView") {}

const eng::Json& PetView::data() {
    return table().get();
}

void PetView::reset_cache() {
    table().reset();
}

const eng::Json& PetView::species_def(std::string_view id) {
    const eng::Json& list = eng::jget(data(), "species");
    if (list.is_array())
        for (const eng::Json& s : list)
            if (s.is_object() && eng::jstr(s, "id") == id) return s;
    return empty_rules_object();
}

eng::Json PetView::parse_pt(std::string_view pt) {
    const eng::Json invalid = eng::Json::object();
    if (pt.empty()) return invalid;
    const std::vector<std::string_view> parts = split_dots(pt);
    long long index = 0;
    if (parts.size() != 3 || !parse_whole(parts[0], index)) return invalid;
    const eng::Json& list = eng::jget(data(), "species");
    if (!list.is_array() || index < 0 || index >= static_cast<long long>(list.size())) return invalid;
    const eng::Json& species = list[std::size_t(index)];

    std::string skin = "default";
    const eng::Json& skins = eng::jget(species, "skins");
    if (skins.is_array() && !skins.empty()) {
        const long long last = static_cast<long long>(skins.size()) - 1;
        const long long at = std::clamp(whole_or(parts[1], 0), 0LL, last);
        skin = eng::jstr(skins[std::size_t(at)], "id", "default");
    }
    const long long star = std::clamp(whole_or(parts[2], 1), 1LL, 5LL);
    return {{"id", eng::jstr(species, "id")}, {"skin", skin}, {"star", star}};
}

bool PetView::can_show(std::string_view id) {
    const eng::Json& def = species_def(id);
    if (def.empty() || !World3DView::inst()) return false;
    const std::string path = eng::jstr(eng::jget(def, "model"), "path");
    return !path.empty() && eng::Content::exists(path);
}

int PetView::stage(int stars) {
    if (stars < 3) return 1;
    return stars < 5 ? 2 : 3;
}

std::string PetView::stage_name(const std::string& base, int stars) {
    const int s = stage(stars);
    if (s == 1) return base;
    return std::string(STAGE_TITLE[s - 1]) + " " + base;
}

std::optional<PetSpecInfo> PetView::spec_info(std::string_view species, int stars) {
    const std::string spec = eng::jstr(species_def(species), "spec");
    const eng::Json& specs = eng::jget(data(), "specs");
    const eng::Json& entry = eng::jget(eng::jget(specs, "list"), spec);
    if (spec.empty() || !entry.is_object()) return std::nullopt;

    std::vector<double> bonus;
    const eng::Json& given = eng::jget(specs, "bonus");
    if (given.is_array())
        for (const eng::Json& v : given)
            bonus.push_back(eng::as_num(v));
    if (bonus.empty()) bonus = DEFAULT_BONUS;
    double b = bonus[std::size_t(std::clamp(stars, 1, static_cast<int>(bonus.size())) - 1)];
    if (spec == "duelist") b = eng::jnum(specs, "duelist_pvp", 0.5) * (1.0 + b) / 0.5 - 1.0;
    const double h = b * eng::jnum(specs, "scout_util", 0.5);

    PetSpecInfo info;
    info.id = spec;
    info.name = eng::jstr(entry, "name", spec);
    info.color = eng::Color::from_hex(eng::jstr(entry, "color", "#ffffff"), eng::Color::white());
    info.text = eng::jstr(entry, "desc");
    replace_all(info.text, "{b}", percent(b));
    replace_all(info.text, "{h}", percent(h));
    replace_all(info.text, "{s}", percent(b * eng::jnum(specs, "secondary", 0.33)));
    info.pct = "+" + percent(spec == "scout" ? h : b);
    return info;
}

bool PetView::setup(eng::Node2D* owner, const std::string& species, int stars) {
    (void)owner;
    (void)stars;
    return can_show(species) && false;
}

} // namespace tol
