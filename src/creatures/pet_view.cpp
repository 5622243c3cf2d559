/*
 * Answers questions about pets from a shared table and runs the companion node that trails a hero.
 * The static lookups need no node. setup() copies the species entry, makes the model, then hangs
 * rings and motes on its anchor. After that _process() measures the owner's movement, moves the
 * pet by dash, hold, teleport or spring, and hands over to update_model(), which turns the
 * decorations and drives the model. attack_at() starts the attack and arms the dash and hold
 * timers that the following frames count down.
 */
#include "creatures/pet_view.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "creatures/table_file.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/text.hpp"
#include "engine/io/content.hpp"
#include "engine/scene3d/mesh.hpp"
#include "engine/scene3d/mesh_instance3d.hpp"
#include "engine/scene3d/primitive_meshes.hpp"
#include "engine/scene3d/standard_material3d.hpp"
#include "rules/rules_file.hpp"
#include "world/world3d_view.hpp"

namespace tol {

namespace {

// Built at the first call rather than at program start. The lookups share this one table, so
// reset_cache() affects them together.
TableFile& table() {
    static TableFile t(PetView::FILE_PATH);
    return t;
}

const std::vector<double> DEFAULT_BONUS = {0.3, 0.45, 0.6, 0.8, 1.0};
// Indexed by stage - 1; stage_name() returns before it would reach the empty first entry.
const char* const STAGE_TITLE[] = {"", "Evolved", "Ascended"};
const glm::vec3 RING_DARK = {0.04f, 0.05f, 0.12f};
constexpr double RING_ALPHA[3] = {0.95, 0.83, 0.71};
constexpr int RING_SEGMENTS = 40;

eng::MaterialRef unshaded(eng::Color c) {
    auto m = eng::StandardMaterial3D::plain(c.to_vec4());
    m->set_transparency(eng::StandardMaterial3D::Transparency::ALPHA);
    // Culling is off so that a flat shape is drawn whichever way its triangles wind.
    m->set_cull_mode(eng::CullMode::NONE);
    return m;
}

std::unique_ptr<eng::MeshInstance3D> flat(eng::SurfaceArrays a, eng::Color c, const char* name) {
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->add_surface(std::move(a), unshaded(c));
    auto mi = std::make_unique<eng::MeshInstance3D>(name, mesh);
    mi->set_cast_shadow(false);
    return mi;
}

// An eight-pointed star around the origin: points at r and 0.3 r in turn.
std::unique_ptr<eng::MeshInstance3D> star_mesh(double r, eng::Color c) {
    eng::SurfaceArrays a;
    a.vertices.push_back({0.0f, 0.04f, 0.0f});
    for (int i = 0; i < 16; ++i) {
        const double ang = M_PI * i / 8.0, rr = (i % 2) ? 0.3 * r : r;
        a.vertices.push_back({float(rr * std::cos(ang)), 0.04f, float(rr * std::sin(ang))});
    }
    // A fan around vertex 0. The modulo closes it: for i = 15 the last index is 1 + 16 % 16 = 1,
    // the first tip.
    for (std::uint32_t i = 0; i < 16; ++i)
        a.indices.insert(a.indices.end(), {0, 1 + i, 1 + (i + 1) % 16});
    return flat(std::move(a), c, "Star");
}

// Empty parts are kept, so "3..2" still counts as three parts. The results are views into s, which
// must outlive them.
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
    // The search resumes behind the inserted text, so a replacement holding the placeholder is not
    // expanded again. An empty placeholder would keep the loop running for ever.
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

} // namespace

std::function<void(glm::vec2, eng::Color, int, float)> PetView::puff_burst;

PetView::PetView() : eng::Node2D("PetView") {}

PetView::~PetView() {
    // Covers a pet that never entered the tree. One that left it has been through free_view() in
    // _exit_tree() already, so that call has to bear repeating.
    if (_view) _view->free_view();
}

const eng::Json& PetView::data() {
    return table().get();
}

// References handed out by data() and species_def() point into the cached table and must not be
// used after this. A companion keeps its own copy in _def.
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

// A bad species index or part count rejects the token, while skin and star are repaired. With two
// skins, "0.9.7" gives the second skin and star 5; an unreadable skin becomes the first one and an
// unreadable star becomes 1.
eng::Json PetView::parse_pt(std::string_view pt) {
    const eng::Json invalid = eng::Json::object();
    if (pt.empty()) return invalid;
    const std::vector<std::string_view> parts = split_dots(pt);
    long long index = 0;
    if (parts.size() != 3 || !parse_whole(parts[0], index)) return invalid;
    const eng::Json& list = eng::jget(data(), "species");
    // The range is checked while the index is still signed; cast first, a negative one would turn
    // into a huge position.
    if (!list.is_array() || index < 0 || index >= static_cast<long long>(list.size())) return invalid;
    const eng::Json& species = list[std::size_t(index)];

    std::string skin = "default";
    const eng::Json& skins = eng::jget(species, "skins");
    // A species without skins keeps "default". The emptiness test also keeps last from being -1,
    // which std::clamp could not take as an upper bound of 0.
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

// A base of "Wolf" stays "Wolf" at two stars, becomes "Evolved Wolf" at three and "Ascended Wolf"
// at five.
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
    // Stars outside the list take its nearest end: with the default list 0 stars give 0.3 and 7
    // stars give 1.0. The list is not empty here, which the clamp relies on.
    double b = bonus[std::size_t(std::clamp(stars, 1, static_cast<int>(bonus.size())) - 1)];
    // The duelist's bonus is restated against a base of 0.5. With duelist_pvp at 0.5 it is
    // unchanged; at 0.6 a bonus of 0.3 becomes 0.6 * 1.3 / 0.5 - 1 = 0.56.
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
    // The scout's headline figure is the scaled one, so a bonus of 0.3 with scout_util at 0.5
    // reads "+15 %" where another spec reads "+30 %".
    info.pct = "+" + percent(spec == "scout" ? h : b);
    return info;
}

eng::Color PetView::rarity_colour(const std::string& rarity) {
    static const std::map<std::string, const char*> PUFF = {
        {"common", "bfe9ff"}, {"rare", "6fb6ff"}, {"epic", "c48bff"}, {"legendary", "ffd25e"}};
    auto it = PUFF.find(rarity);
    return it == PUFF.end() ? eng::Color::white() : eng::Color::from_hex(it->second);
}

std::unique_ptr<eng::MeshInstance3D> PetView::_ring_mesh(double r, double w, eng::Color colour, double alpha,
                                                         double y) {
    eng::SurfaceArrays a;
    const float in = float(r - w / 2.0), out = float(r + w / 2.0);
    // Runs one step past the last segment, so the first pair of points is repeated at the end and
    // the indices below need no wrap-around. Even vertices are on the inner edge, odd ones on the
    // outer.
    for (int i = 0; i <= RING_SEGMENTS; ++i) {
        const double ang = 2.0 * M_PI * i / RING_SEGMENTS;
        const float c = float(std::cos(ang)), s = float(std::sin(ang));
        a.vertices.push_back({in * c, float(y), in * s});
        a.vertices.push_back({out * c, float(y), out * s});
    }
    for (std::uint32_t i = 0; i < RING_SEGMENTS; ++i) {
        const std::uint32_t k = 2 * i;
        a.indices.insert(a.indices.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
    }
    return flat(std::move(a), colour.with_alpha(float(alpha)), "Ring");
}

// Undoes the different pixel scales across and down, so distances compare in ground metres: (24,
// 0) and (0, 15.4269) are both 1 m.
double PetView::metres(glm::vec2 c) {
    return glm::length(glm::dvec2(c.x / MX, c.y / MY));
}

// The order matters: _star, _def and _height feed the rings and motes, and those need the view's
// anchor. On failure the members are left as they were.
bool PetView::setup(eng::Node2D* owner, const std::string& species, int stars) {
    if (!owner || !can_show(species)) return false;
    _owner = owner;
    _species = species;
    _star = stars;
    _def = species_def(species);
    const int st = stage(stars);
    const eng::Json& model = eng::jget(_def, "model");
    MonsterModelDef def;
    def.path = eng::jstr(model, "path");
    const std::string staged = eng::jstr(eng::jget(model, "stages"), std::to_string(st));
    // A stage model is optional; if it is not packaged, the base model that can_show() has checked
    // is used.
    if (!staged.empty() && eng::Content::exists(staged)) def.path = staged;
    _height = eng::jnum(model, "height", 0.9) * STAGE_SCALE[st - 1];
    def.height = _height;
    def.attack = eng::jstr(model, "attack", "Punch_Attack");
    def.tint = eng::jstr(model, "tint", "#ffffff");
    def.sat = STAGE_SAT[st - 1];
    def.pulse = STAGE_PULSE[st - 1];
    _view = std::make_unique<MonsterView>("pet:" + species, &def);

    // Placed before puff(), which bursts at the current position. No movement is known yet, so
    // _dir is east and the pet starts about 28.8 px west and 12.3 px south of the owner.
    set_global_position(follow_point());
    puff();
    build_rings();
    build_motes();
    _view->one_shot("Happy");
    return true;
}

// Does nothing until a burst has been handed in.
void PetView::puff() {
    if (puff_burst)
        puff_burst(global_position() + glm::vec2(0.0f, -6.0f),
                   rarity_colour(eng::jstr(_def, "rarity", "common")), 10, 70.0f);
}

void PetView::build_rings() {
    eng::Node3D* anchor = _view ? _view->anchor() : nullptr;
    // One star has no rings. Two to four stars get one to three rings in the rarity colour, and
    // five or more get the gold set with the turning stars.
    if (!anchor || _star < 2) return;
    eng::Node3D* rings = anchor->add<eng::Node3D>("Rings");
    _rings = rings;
    const eng::Color dark = eng::Color(RING_DARK.x, RING_DARK.y, RING_DARK.z, 1.0f);
    if (_star >= 5) {
        const eng::Color gold = eng::Color::from_hex(RING_GOLD);
        // The dark band lies slightly lower than the gold one, 0.025 against 0.03, so they do not
        // share a plane. Being wider, it shows as an edge of 0.0275 on both sides.
        rings->add_child(_ring_mesh(0.47, 0.143, dark, 0.4, 0.025));
        rings->add_child(_ring_mesh(0.47, 0.088, gold, 0.95));
        rings->add_child(_ring_mesh(0.55, 0.033, gold.lerp(eng::Color::white(), 0.4f), 0.6));
        eng::Node3D* sparkle = rings->add<eng::Node3D>("Sparkle");
        _sparkle = sparkle;
        for (int i = 0; i < 4; ++i) {
            const double a = M_PI / 2.0 * i;
            eng::MeshInstance3D* s =
                sparkle->add_child(star_mesh(0.13, eng::Color(1.0f, 0.98f, 0.85f, 1.0f)));
            s->set_position({float(0.5 * std::cos(a)), 0.0f, float(0.5 * std::sin(a))});
        }
        return;
    }
    const eng::Color c = rarity_colour(eng::jstr(_def, "rarity", "common"));
    for (int i = 0; i < std::min(_star - 1, 3); ++i) {
        rings->add_child(_ring_mesh(RING_R[i], 0.121, dark, 0.35, 0.025));
        rings->add_child(_ring_mesh(RING_R[i], RING_W, c, RING_ALPHA[i]));
    }
}

void PetView::build_motes() {
    eng::Node3D* anchor = _view ? _view->anchor() : nullptr;
    const int st = stage(_star);
    if (!anchor || st < 2) return;
    eng::Node3D* motes = anchor->add<eng::Node3D>("Motes");
    _motes = motes;
    // The motes circle this parent, so update_model() can spin and bob them together by moving one
    // node.
    motes->set_position({0.0f, float(0.6 * _height), 0.0f});
    const eng::Color base =
        st == 3 ? eng::Color::from_hex(RING_GOLD) : rarity_colour(eng::jstr(_def, "rarity"));
    const eng::Color c = base.lerp(eng::Color::white(), 0.25f);
    const double radius = st == 3 ? 0.12 : 0.1, circle = st == 3 ? 0.72 : 0.6;
    const int n = MOTES[st - 1];
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        auto mi = std::make_unique<eng::MeshInstance3D>(
            "Mote", eng::make_sphere(float(radius), float(2.0 * radius), 8, 4, unshaded(c)));
        mi->set_cast_shadow(false);
        mi->set_position({float(circle * std::cos(a)), float(0.12 * std::sin(2.0 * a) * circle),
                          float(circle * std::sin(a))});
        motes->add_child(std::move(mi));
    }
}

// The direction is worked out in metres, so the offset has the same ground length whichever way
// the owner walks. Without an owner it is measured from the pet itself.
glm::vec2 PetView::follow_point() const {
    eng::Node2D* owner = _owner.get();
    const glm::vec2 at = owner ? owner->global_position() : global_position();
    glm::dvec2 d(_dir.x / MX, _dir.y / MY);
    const double len = glm::length(d);
    d = len > 0.0 ? d / len : glm::dvec2(1.0, 0.0);
    // Trailing on the south side whichever way the owner goes east or west.
    const double side = (d.x > 0.0 || d.x == 0.0) ? 1.0 : -1.0;
    const glm::dvec2 off = -d * BEHIND + glm::dvec2(-d.y, d.x) * side * SIDE;
    return at + glm::vec2(float(off.x * MX), float(off.y * MY));
}

void PetView::_process(double delta) {
    eng::Node2D* owner = _owner.get();
    // The pet does not outlast its owner's stay in the tree.
    if (!owner || !owner->is_inside_tree()) {
        queue_free();
        return;
    }
    _clock += delta;
    // The floor keeps the speed division finite when a frame reports no elapsed time.
    const double dt = std::max(delta, 0.001);
    const glm::vec2 owner_at = owner->global_position();
    if (_has_owner_last) {
        const glm::vec2 change = owner_at - _owner_last;
        _owner_speed = glm::length(change) / dt;
        // Movement of 0.05 px or less counts as standing still and keeps the last heading, so tiny
        // jitter does not swing the pet round.
        if (glm::length(change) > 0.05f) {
            _dir = change;
            _still_t = 0.0;
        } else {
            _still_t += delta;
        }
    }
    _owner_last = owner_at;
    _has_owner_last = true;

    glm::vec2 pos = global_position();
    // The hold timer is not touched during a dash, so the 0.45 s of holding follow the 0.15 s of
    // dashing. Clamping the timer makes the last step land exactly on _dash_to.
    if (_dash_t > 0.0) {
        _dash_t -= delta;
        const double k = 1.0 - std::max(_dash_t, 0.0) / DASH_TIME;
        set_global_position(glm::mix(_dash_from, _dash_to, float(k)));
        update_model(glm::vec2(0.0f), delta);
        return;
    }
    // The pet stays where it struck unless the owner gets 12 m away; then the hold is dropped and
    // normal following resumes in the same frame.
    if (_hold_t > 0.0) {
        _hold_t -= delta;
        if (metres(owner_at - pos) < TELEPORT) {
            update_model(glm::vec2(0.0f), delta);
            return;
        }
        _hold_t = 0.0;
    }

    glm::vec2 target = follow_point();
    const bool wandering = _still_t > IDLE_AFTER;
    if (wandering) {
        _wander_t -= delta;
        if (_wander_t <= 0.0) {
            _wander_t = eng::rng().randf_range(2.0, 3.5);
            const double a = eng::rng().randf_range(0.0, 2.0 * M_PI);
            // The square root spreads the points evenly over the disc; a plain random radius would
            // crowd them near the middle.
            const double r = WANDER_R * std::sqrt(eng::rng().randf());
            _wander_off = glm::vec2(float(std::cos(a) * r * MX), float(std::sin(a) * r * MY));
        }
        target += _wander_off;
    } else {
        // Clearing the timer makes the next idle spell choose a fresh spot at once.
        _wander_t = 0.0;
        _wander_off = glm::vec2(0.0f);
    }

    if (metres(target - pos) > TELEPORT) {
        set_global_position(target);
        _vel = glm::vec2(0.0f);
        puff();
    } else {
        const float w = float(OMEGA);
        // A critically damped spring: the pull grows with distance and the 2w drag settles it
        // without swinging past. The position step below uses the updated velocity.
        _vel += ((target - pos) * (w * w) - _vel * (2.0f * w)) * float(delta);
        // A faster owner raises the cap so the pet can keep up. With the owner at rest it is 128 *
        // 1.3 = 166.4 px/s, or about 58 px/s while wandering.
        const double cap = std::max(OWNER_SPEED, _owner_speed) * 1.3 * (wandering ? 0.35 : 1.0);
        const float len = glm::length(_vel);
        if (len > cap) _vel *= float(cap / len);
        set_global_position(pos + _vel * float(delta));
    }
    update_model(_vel, delta);
}

void PetView::update_model(glm::vec2 vel, double delta) {
    if (!_view) return;
    const glm::vec2 pos = global_position();
    // The opposite yaw cancels the model's facing, so the rings do not turn with it.
    if (eng::Node3D* r = _rings.get()) r->set_rotation({0.0f, float(-_view->yaw()), 0.0f});
    // Wrapping to one turn keeps the angle small, so it loses no precision as a float when the
    // clock grows large.
    if (eng::Node3D* s = _sparkle.get())
        s->set_rotation({0.0f, float(std::fmod(_clock * 1.6, 2.0 * M_PI)), 0.0f});
    if (eng::Node3D* m = _motes.get()) {
        m->set_rotation({0.0f, float(std::fmod(_clock * 2.2, 2.0 * M_PI)), 0.0f});
        m->set_position({0.0f, float(0.6 * _height + 0.05 * std::sin(_clock * 1000.0 / 400.0)), 0.0f});
    }
    glm::vec2 v = vel;
    // A dash passes zero velocity, so the speed shown to the model is taken from the distance
    // actually covered since the last update.
    if (v == glm::vec2(0.0f) && _has_view_last) v = (pos - _view_last) / float(std::max(delta, 0.001));
    _view_last = pos;
    _has_view_last = true;
    _view->update(pos, v, delta, shown && is_visible_in_tree());
}

void PetView::attack_at(glm::vec2 enemy) {
    const glm::vec2 pos = global_position();
    glm::dvec2 d((pos.x - enemy.x) / MX, (pos.y - enemy.y) / MY);
    // Points from the enemy to the pet, so the dash ends 1 m from the enemy on the pet's own side:
    // coming from the east, 24 px east of it. Almost on top of the enemy there is no usable
    // direction, and west is taken.
    d = glm::length(d) < 0.01 ? glm::dvec2(-1.0, 0.0) : glm::normalize(d);
    _dash_from = pos;
    _dash_to = enemy + glm::vec2(float(d.x * MX), float(d.y * MY));
    _dash_t = DASH_TIME;
    _hold_t = ATTACK_HOLD;
    _vel = glm::vec2(0.0f);
    if (_view) {
        _view->face(enemy - pos);
        _view->attack();
    }
}

void PetView::_exit_tree() {
    if (_view) _view->free_view();
    eng::Node2D::_exit_tree();
}

} // namespace tol
