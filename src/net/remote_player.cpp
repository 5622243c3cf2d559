// RemotePlayer: building the node, the snapshot updates, looks, hostility,
// swings and the per-frame smoothing.
#include "net/remote_player.hpp"

#include <algorithm>
#include <cmath>

#include "audio/sound.hpp"
#include "engine/canvas/rect2.hpp"
#include "figures/appearance.hpp"
#include "figures/paper_doll_vp.hpp"
#include "rules/class_data.hpp"
#include "scene/fx_label.hpp"
#include "scene/hero.hpp"
#include "scene/slash.hpp"
#include "standin/mount_seat.hpp"
#include "world/world3d_view.hpp"

namespace tol {

namespace {

const eng::Color LABEL_OUTLINE{0.05f, 0.05f, 0.08f};

// Guards race names that come from outside before they reach a doll; both _enter_tree and
// apply_look use it.
bool is_race(const std::string& r) {
    return std::any_of(std::begin(PaperDoll::RACES), std::end(PaperDoll::RACES),
                       [&](const char* k) { return r == k; });
}

} // namespace

const eng::Color RemotePlayer::LABEL_ALLY = eng::Color::from_hex("bfe9ff");
const eng::Color RemotePlayer::LABEL_HOSTILE = eng::Color::from_hex("ff5d73");

RemotePlayer::RemotePlayer() : eng::Node2D("RemotePlayer") {}

RemotePlayer::~RemotePlayer() = default;

void RemotePlayer::_enter_tree() {
    // The label marks a finished build, so entering the tree again adds no second set of children.
    if (_label) return;
    // A doll that is already set is kept; the 3D figure is only the default.
    if (!doll) {
        auto fig = std::make_unique<PaperDollVP>();
        fig->shared_world = World3DView::inst() != nullptr;
        if (is_race(race)) fig->race = race;
        doll = add_child(std::move(fig));
    }
    if (!mount) {
        mount = add_child(std::make_unique<MountSeat>());
        mount->setup(this);
    }

    auto label = std::make_unique<FxLabel>(display_name, 8.0f, hostile() ? LABEL_HOSTILE : LABEL_ALLY,
                                           LABEL_OUTLINE, 3.0f);
    label->add_to_group("zoom_text");
    _label = add_child(std::move(label));
    _label->set_position({0.0f, label_y()});

    auto bar = std::make_unique<eng::Node2D>("Bar");
    bar->set_z_index(1);
    _bar_node = add_child(std::move(bar));
    // The bar takes its first value in the first frame, after the first
    // update, so a hero first seen hurt shows no loss trail.
    _bar_node->draw.connect(_bar_node.get(), [this] { paint_bar(); });
}

// A missing doll, or one that is not a PaperDollVP, has no lift: the cast gives null for both.
float RemotePlayer::figure_lift() const {
    const auto* d = dynamic_cast<const PaperDollVP*>(doll.get());
    return d ? d->lift : 0.0f;
}

// The label's centre: the middle of its 10 px box, whose top is 62 px plus the lift above the origin.
float RemotePlayer::label_y() const {
    // y grows downward, so with no lift the centre is at -62 + 5 = -57, and a lift of 10 moves it
    // up to -67.
    return -(LABEL_UP + figure_lift()) + 5.0f;
}

// Takes in one snapshot. Missing health, name, race or class keep their last values, so a snapshot
// may leave them out. Position goes to the interpolator, and _process moves the node from there.
void RemotePlayer::net_update(const eng::Json& pd) {
    const glm::vec2 at(static_cast<float>(eng::jnum(pd, "x")), static_cast<float>(eng::jnum(pd, "y")));
    interp.push(at);
    if (eng::jget(pd, "hp").is_number()) hp = pd["hp"].get<double>();
    // Kept at 1 or more, since the bar divides by it.
    if (eng::jget(pd, "mhp").is_number()) max_hp = std::max(1.0, pd["mhp"].get<double>());
    const double f = eng::jnum(pd, "f", 1.0);
    // Values near zero keep the last facing: f 0.05 changes nothing, -1 turns the hero left.
    if (std::abs(f) > 0.1) _facing = f > 0 ? 1 : -1;
    _moving = eng::jnum(pd, "m") != 0.0;
    const std::string n = eng::jstr(pd, "n", display_name);
    if (n != display_name) {
        display_name = n;
        if (FxLabel* l = _label.get()) l->set_text(n);
    }
    pvp = eng::jint(pd, "pv") == 1;
    const eng::Json& look = eng::jget(pd, "look");
    if (look.is_object()) {
        race = eng::jstr(look, "race", race);
        cls = eng::jstr(look, "cls", cls);
        // Written out only when it may differ: the text compares in a fixed key order.
        if (_look_key.empty() || look != _look) {
            std::string key = eng::json_dump(look);
            // Stored even if the text turns out the same, so the next identical look already stops
            // at the cheaper compare above.
            _look = look;
            if (key != _look_key) {
                _look_key = std::move(key);
                apply_look(doll.get(), look);
            }
        }
        if (MountSeat* m = mount.get()) {
            const auto [id, state] = MountView::parse_mt(eng::jstr(look, "mt"));
            m->set_mount(id, state);
        }
    }
    // The first snapshot places the hero directly. _last_pos moves along, or the next frame would
    // take the jump from the origin, 854 px for a hero at (800, 300), for running.
    if (!_placed) {
        _placed = true;
        set_position(interp.latest());
        _last_pos = interp.latest();
    }
    queue_redraw();
}

// Works only on the doll and look passed in, not on this node's own fields. Values from the look
// are clamped or replaced by defaults, so an odd snapshot still gives a drawable figure.
void RemotePlayer::apply_look(PaperDoll* d, const eng::Json& look) {
    if (!d) return;
    const std::string r = eng::jstr(look, "race", "terran");
    d->race = is_race(r) ? r : "terran";
    d->show_helmet = eng::jbool(look, "helm", true);
    // The record reader's clamps and the slot vocabulary, read from this look.
    auto clamp_int = [](const eng::Json& o, const char* k, int def, int lo, int hi) {
        const eng::Json& v = eng::jget(o, k);
        const double x = v.is_number() ? v.get<double>() : def;
        // NaN and infinity take the default. The clamp is done on doubles because converting an
        // out-of-range double to int is undefined: a tier of 7.9 becomes 7 and then 5, and a tier
        // given as text becomes 1.
        if (!std::isfinite(x)) return def;
        return static_cast<int>(std::clamp(std::trunc(x), static_cast<double>(lo), static_cast<double>(hi)));
    };
    eng::Json gear = eng::Json::object();
    const eng::Json& g = eng::jget(look, "gear");
    if (g.is_object()) {
        for (auto& [slot, piece] : g.items()) {
            if (!piece.is_object()) continue;
            eng::Json out = eng::Json::object();
            // Jewellery has no set or forge level of its own here, so both are fixed and only tier
            // and "o" are read.
            if (slot == "ring" || slot == "necklace" || slot == "implant") {
                out["set"] = "acc";
                out["tier"] = clamp_int(piece, "tier", 1, 1, 5);
                out["fg"] = 0;
                out["o"] = eng::jstr(piece, "o");
            } else if (std::any_of(std::begin(PaperDoll::SLOTS), std::end(PaperDoll::SLOTS),
                                   [&](const char* s) { return slot == s; })) {
                const std::string set = eng::jstr(piece, "set");
                // An unknown set name falls back to "recruit" instead of dropping the piece.
                out["set"] = (set == "vanguard" || set == "nova") ? set : "recruit";
                out["tier"] = clamp_int(piece, "tier", 1, 1, 5);
                out["fg"] = clamp_int(piece, "fg", 0, 0, 12);
                if (eng::jget(piece, "o").is_string()) out["o"] = piece["o"];
                if (eng::jget(piece, "w").is_string()) out["w"] = piece["w"];
            } else {
                // A slot the doll does not know is left out entirely.
                continue;
            }
            gear[slot] = std::move(out);
        }
    }
    // Replaces all gear at once, so a piece missing from the new look is taken off.
    d->gear = std::move(gear);
    d->weapon_tier = clamp_int(look, "wt", 1, 1, 5);
    d->forge = clamp_int(look, "fg", 0, 0, 12);
    // The class, its animation set and the unarmed flag belong to the 3D figure.
    auto* vp = dynamic_cast<PaperDollVP*>(d);
    const std::string c = eng::jstr(look, "cls");
    if (!c.empty() && ClassData::has(c) && vp) {
        const eng::Json& def = ClassData::get_class_def(c);
        vp->anim_set = eng::jstr(def, "anims", vp->anim_set);
        // Reads d->race, so the race has to be set first, as it is above. An unknown class skips
        // this block and keeps the earlier animation set and weapon.
        d->weapon_model = Appearance::shown_weapon(d->race, eng::jstr(def, "weapon", "sword_plasma"));
    }
    if (vp) {
        vp->cls = c;
        // The key's presence alone counts, whatever its value.
        vp->unarmed = eng::jhas(look, "nk");
    }
    // Comes last so the doll is rebuilt once, from the complete set of fields.
    d->refresh();
}

void RemotePlayer::set_hostile(bool on) {
    // Without a change there is nothing to do, which keeps joining and leaving the group in pairs.
    // Turning hostile gives uid "42" the net_id "p:42"; turning back empties it.
    if (on == hostile()) return;
    if (on) {
        add_to_group("hostiles");
        net_id = "p:" + uid;
    } else {
        remove_from_group("hostiles");
        net_id.clear();
    }
    if (FxLabel* l = _label.get()) l->set_color(on ? LABEL_HOSTILE : LABEL_ALLY);
    // paint_bar picks its colour from hostile(), so the bar must be painted again.
    if (_bar_node) _bar_node->queue_redraw();
}

void RemotePlayer::swing(double angle, int step) {
    PaperDoll* d = doll.get();
    if (d && d->has_action())
        d->swing(step);
    else if (d)
        d->swing();
    if (!cls.empty())
        if (Sound* s = Sound::get()) s->at("atk_" + cls, global_position(), -4.0f);
    const glm::vec2 dir(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
    // A nearly vertical swing, such as one at pi/2 with a cosine near 0, keeps the last facing.
    if (std::abs(dir.x) > 0.1f) _facing = dir.x > 0 ? 1 : -1;
    if (d && d->has_action()) d->face(dir);
    const eng::Json& def = ClassData::get_class_def(cls);
    const eng::Json& au = eng::jget(def, "auto");
    // Classes whose auto attack is a bolt send out an effect and return; the others get the slash
    // below. Without the spawn_effect hook a bolt class shows nothing more than the doll's swing.
    if (eng::jbool(au, "bolt")) {
        if (!Hero::spawn_effect) return;
        const eng::Color cc = eng::Color::from_hex(eng::jstr(def, "color", "#7ef9ff"));
        // The bolt covers 80% of the range: 96 px for the default of 120.
        const glm::vec2 to = dir * static_cast<float>(eng::jnum(au, "range", 120.0) * 0.8);
        Hero::spawn_effect(
            parent(), "bolt", position() + glm::vec2(0, -14),
            {{"to", {to.x, to.y}}, {"color", {cc.r, cc.g, cc.b, cc.a}}, {"life", 0.16}, {"cls", cls}},
            nullptr);
        return;
    }
    Slash::Look look;
    look.angle = static_cast<float>(angle);
    look.color = d ? d->glow_color() : eng::Color::from_hex("7ef9ff");
    look.cls = cls;
    Slash::make(parent(), position() + glm::vec2(0, -12) + dir * 8.0f, look);
}

void RemotePlayer::flash() {
    if (PaperDoll* d = doll.get()) d->flash();
}

void RemotePlayer::_process(double delta) {
    _bar.set_value(hp / std::max(max_hp, 1.0));
    if (_bar.update(delta) && _bar_node) _bar_node->queue_redraw();
    if (FxLabel* l = _label.get()) {
        const float want = label_y();
        // The label moves only when the lift has shifted it by more than 0.1 px. The bar's place
        // derives from label_y too, so it is repainted along with it.
        if (std::abs(l->position().y - want) > 0.1f) {
            l->set_position({0.0f, want});
            if (_bar_node) _bar_node->queue_redraw();
        }
    }
    if (interp.has_data()) set_position(interp.sample());
    const glm::vec2 p = position();
    // Motion is measured between shown positions, not snapshots, so facing and stride match what
    // is seen on screen.
    const glm::vec2 mv = p - _last_pos;
    _last_pos = p;
    PaperDoll* d = doll.get();
    if (d) {
        if (d->has_action()) {
            // Steps of 0.2 px or less do not turn the figure, so a hero coming to rest keeps the
            // last direction. Dolls without actions are mirrored by scale instead.
            if (glm::length(mv) > 0.2f) d->face(mv);
        } else {
            d->set_scale({static_cast<float>(_facing), 1.0f});
        }
    }
    // The floor avoids a division by zero on a frame with no elapsed time.
    const double dt = std::max(delta, 0.001);
    // The tilted view shortens vertical distance on screen; dividing by SIN_ELEV undoes that, so
    // walking up or across at one ground speed gives the same stride.
    const glm::vec2 ground(mv.x, mv.y / static_cast<float>(World3DView::SIN_ELEV));
    const double speed = glm::length(ground) / World3DView::PPU / dt;
    // Eases toward the measured speed: a 0.016 s frame closes 16% of the gap. The cap at 1 lets
    // frames longer than 0.1 s land on the speed without overshooting.
    _ground += (speed - _ground) * std::min(1.0, 10.0 * delta);
    // The two take their arguments in different orders.
    if (MountSeat* m = mount.get(); m && m->riding())
        m->animate(delta, _moving, _ground);
    else if (d)
        d->animate(_moving, delta, _ground);
}

void RemotePlayer::paint_bar() {
    eng::Node2D* n = _bar_node.get();
    if (!n) return;
    // Taking off 5 undoes the half box that label_y added, so the offset counts from the label's
    // top: -57 goes back to -62 with no lift.
    const float top = label_y() - 5.0f + BAR_BELOW_LABEL;
    const eng::Rect2 r({-BAR_W * 0.5f, top}, {BAR_W, BAR_H});
    _bar.draw(*n, r, hostile() ? HpBar::HOSTILE : HpBar::ALLY);
}

} // namespace tol
