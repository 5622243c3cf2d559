// Npc: set-up, label and the per-frame figure.
#include "scene/npc.hpp"

#include <cctype>

#include "creatures/monster_view.hpp"
#include "engine/core/text.hpp"
#include "engine/io/io.hpp"
#include "figures/paper_doll.hpp"
#include "figures/paper_doll_vp.hpp"
#include "scene/fx_label.hpp"
#include "world/world3d_view.hpp"

namespace tol {

// Puts one fixed character on the map and keeps its look up to date. setup decides between two
// forms: a MonsterView held in view when the model table, the 3D world and the file all allow it,
// otherwise a PaperDoll added as a child and held in doll. Either way add_label hangs two lines of
// text over it, and _process then feeds whichever form exists. The static helpers turn ids and
// layout entries into a model path, race, armour and label text without touching the node. The
// view is not a child node, so _exit_tree and the destructor release it by hand.
const eng::Color Npc::LABEL_COLOR = eng::Color::from_hex("fff6a0");
const eng::Color Npc::LABEL_OUTLINE_COLOR = eng::Color::from_hex("2a1030");

// Written out row by row: the file names of aurelia, crucible and ferrune
// follow no rule of their ids.
const std::map<std::string, std::string> Npc::MODELS{
    {"asterra:marshal", "models/npcs/asterra/01_terran_npc_marshal.glb"},
    {"asterra:forge", "models/npcs/asterra/02_terran_npc_forge.glb"},
    {"asterra:vendor", "models/npcs/asterra/03_terran_npc_vendor.glb"},
    {"asterra:bank", "models/npcs/asterra/04_terran_npc_bank.glb"},
    {"asterra:trainer", "models/npcs/asterra/05_terran_npc_trainer.glb"},
    {"asterra:navigator", "models/npcs/asterra/06_terran_npc_navigator.glb"},
    {"asterra:medic", "models/npcs/asterra/07_terran_npc_medic.glb"},
    {"asterra:warden", "models/npcs/asterra/08_terran_npc_warden.glb"},
    {"asterra:salvager", "models/npcs/asterra/09_terran_npc_salvager.glb"},
    {"asterra:surveyor", "models/npcs/asterra/10_terran_npc_surveyor.glb"},
    {"asterra:rescuer", "models/npcs/asterra/11_terran_npc_rescuer.glb"},
    {"asterra:technician", "models/npcs/asterra/12_terran_npc_technician.glb"},
    {"virelia:zyra_marshal", "models/npcs/virelia/01_zyra_npc_marshal.glb"},
    {"virelia:zyra_forge", "models/npcs/virelia/02_zyra_npc_forge.glb"},
    {"virelia:zyra_vendor", "models/npcs/virelia/03_zyra_npc_vendor.glb"},
    {"virelia:zyra_bank", "models/npcs/virelia/04_zyra_npc_bank.glb"},
    {"virelia:zyra_trainer", "models/npcs/virelia/05_zyra_npc_trainer.glb"},
    {"virelia:zyra_navigator", "models/npcs/virelia/06_zyra_npc_navigator.glb"},
    {"virelia:zyra_medic", "models/npcs/virelia/07_zyra_npc_medic.glb"},
    {"virelia:zyra_warden", "models/npcs/virelia/08_zyra_npc_warden.glb"},
    {"virelia:zyra_salvager", "models/npcs/virelia/09_zyra_npc_salvager.glb"},
    {"virelia:zyra_surveyor", "models/npcs/virelia/10_zyra_npc_surveyor.glb"},
    {"virelia:zyra_rescuer", "models/npcs/virelia/11_zyra_npc_rescuer.glb"},
    {"virelia:zyra_technician", "models/npcs/virelia/12_zyra_npc_technician.glb"},
    {"aurelia:solari_marshal", "models/npcs/aurelia/01_solari_npc_marshal.glb"},
    {"aurelia:solari_forge", "models/npcs/aurelia/02_solari_npc_forge.glb"},
    {"aurelia:solari_vendor", "models/npcs/aurelia/03_solari_npc_vendor.glb"},
    {"aurelia:solari_bank", "models/npcs/aurelia/04_solari_npc_bank.glb"},
    {"aurelia:solari_trainer", "models/npcs/aurelia/05_solari_npc_trainer.glb"},
    {"aurelia:solari_navigator", "models/npcs/aurelia/06_solari_npc_navigator.glb"},
    {"aurelia:solari_medic", "models/npcs/aurelia/07_solari_npc_medic.glb"},
    {"aurelia:solari_warden", "models/npcs/aurelia/08_solari_npc_warden.glb"},
    {"aurelia:solari_tender", "models/npcs/aurelia/09_solari_npc_salvager.glb"},
    {"aurelia:solari_listener", "models/npcs/aurelia/10_solari_npc_surveyor.glb"},
    {"aurelia:solari_gardener", "models/npcs/aurelia/11_solari_npc_rescuer.glb"},
    {"aurelia:solari_custodian", "models/npcs/aurelia/12_solari_npc_technician.glb"},
    {"crucible:crucible_broker_station_belt", "models/npcs/crucible/05_crucible_npc_relay_1.glb"},
    {"crucible:crucible_broker_siege_flats", "models/npcs/crucible/06_crucible_npc_relay_2.glb"},
    {"crucible:crucible_broker_no_mans_land", "models/npcs/crucible/07_crucible_npc_relay_3.glb"},
    {"ferrune:ferrune_marshal", "models/npcs/ferrune/01_ferrune_npc_expedition_commander.glb"},
    {"ferrune:ferrune_vendor", "models/npcs/ferrune/02_ferrune_npc_quartermaster.glb"},
    {"ferrune:ferrune_trainer_support", "models/npcs/ferrune/03_ferrune_npc_field_medic.glb"},
    {"ferrune:ferrune_trade", "models/npcs/ferrune/04_ferrune_npc_navigator.glb"},
    {"ferrune:ferrune_surveyor", "models/npcs/ferrune/05_ferrune_npc_relay_1.glb"},
    {"ferrune:ferrune_relay_keeper", "models/npcs/ferrune/06_ferrune_npc_relay_2.glb"},
    {"ferrune:ferrune_mine_keeper", "models/npcs/ferrune/07_ferrune_npc_relay_3.glb"},
    {"ferrune:ferrune_trainer_physical", "models/npcs/ferrune/08_ferrune_npc_relay_4.glb"},
    {"ferrune:ferrune_trainer_energy", "models/npcs/ferrune/09_ferrune_npc_relay_5.glb"},
    {"nivora:nivora_npc_expedition_commander", "models/npcs/nivora/01_nivora_npc_expedition_commander.glb"},
    {"nivora:nivora_npc_quartermaster", "models/npcs/nivora/02_nivora_npc_quartermaster.glb"},
    {"nivora:nivora_npc_field_medic", "models/npcs/nivora/03_nivora_npc_field_medic.glb"},
    {"nivora:nivora_npc_navigator", "models/npcs/nivora/04_nivora_npc_navigator.glb"},
    {"nivora:nivora_npc_relay_1", "models/npcs/nivora/05_nivora_npc_relay_1.glb"},
    {"nivora:nivora_npc_relay_2", "models/npcs/nivora/06_nivora_npc_relay_2.glb"},
    {"nivora:nivora_npc_relay_3", "models/npcs/nivora/07_nivora_npc_relay_3.glb"},
    {"nivora:nivora_npc_relay_4", "models/npcs/nivora/08_nivora_npc_relay_4.glb"},
    {"nivora:nivora_npc_relay_5", "models/npcs/nivora/09_nivora_npc_relay_5.glb"},
    {"thalassa:thalassa_npc_expedition_commander",
     "models/npcs/thalassa/01_thalassa_npc_expedition_commander.glb"},
    {"thalassa:thalassa_npc_quartermaster", "models/npcs/thalassa/02_thalassa_npc_quartermaster.glb"},
    {"thalassa:thalassa_npc_field_medic", "models/npcs/thalassa/03_thalassa_npc_field_medic.glb"},
    {"thalassa:thalassa_npc_navigator", "models/npcs/thalassa/04_thalassa_npc_navigator.glb"},
    {"thalassa:thalassa_npc_relay_1", "models/npcs/thalassa/05_thalassa_npc_relay_1.glb"},
    {"thalassa:thalassa_npc_relay_2", "models/npcs/thalassa/06_thalassa_npc_relay_2.glb"},
    {"thalassa:thalassa_npc_relay_3", "models/npcs/thalassa/07_thalassa_npc_relay_3.glb"},
    {"thalassa:thalassa_npc_relay_4", "models/npcs/thalassa/08_thalassa_npc_relay_4.glb"},
    {"thalassa:thalassa_npc_relay_5", "models/npcs/thalassa/09_thalassa_npc_relay_5.glb"},
    {"umbrael:umbrael_npc_expedition_commander",
     "models/npcs/umbrael/01_umbrael_npc_expedition_commander.glb"},
    {"umbrael:umbrael_npc_quartermaster", "models/npcs/umbrael/02_umbrael_npc_quartermaster.glb"},
    {"umbrael:umbrael_npc_field_medic", "models/npcs/umbrael/03_umbrael_npc_field_medic.glb"},
    {"umbrael:umbrael_npc_navigator", "models/npcs/umbrael/04_umbrael_npc_navigator.glb"},
    {"umbrael:umbrael_npc_relay_1", "models/npcs/umbrael/05_umbrael_npc_relay_1.glb"},
    {"umbrael:umbrael_npc_relay_2", "models/npcs/umbrael/06_umbrael_npc_relay_2.glb"},
    {"umbrael:umbrael_npc_relay_3", "models/npcs/umbrael/07_umbrael_npc_relay_3.glb"},
    {"umbrael:umbrael_npc_relay_4", "models/npcs/umbrael/08_umbrael_npc_relay_4.glb"},
    {"umbrael:umbrael_npc_relay_5", "models/npcs/umbrael/09_umbrael_npc_relay_5.glb"},
};

Npc::Npc() : eng::Node2D("Npc") {}

// Covers an Npc destroyed while it still holds its view; after _exit_tree the pointer is empty and
// nothing happens here. The body has to stand in this file because the header only
// forward-declares MonsterView, and unique_ptr needs the full type to delete it.
Npc::~Npc() {
    if (view) view->free_view();
}

// Joins both ids with a colon, so the same NPC id can have a different model on another map. On
// "aurelia", "solari_tender" gives the file 09_solari_npc_salvager.glb, which could not be worked
// out from the id. The empty result is what sends setup to the figure.
std::string Npc::model_for(const std::string& map_id, const std::string& npc_id) {
    auto it = MODELS.find(map_id + ":" + npc_id);
    return it == MODELS.end() ? std::string() : it->second;
}

// A faction written in the spot is returned as it stands, without a check against
// PaperDoll::RACES.
std::string Npc::race_for(const eng::Json& spot, const std::string& map_id) {
    const std::string own = eng::jstr(spot, "faction");
    if (!own.empty()) return own;
    auto it = MAP_FACTION.find(map_id);
    if (it != MAP_FACTION.end()) return it->second;
    // The added "f" makes the hash input differ from the bare id that gear_for uses, so race and
    // armour set do not hang on the same remainder. Changing the suffix would change the race of
    // the NPCs that reach this line.
    return PaperDoll::RACES[eng::stable_hash(eng::jstr(spot, "id") + "f") % 3];
}

eng::Json Npc::gear_for(const std::string& npc_id) {
    const std::uint32_t h = eng::stable_hash(npc_id);
    // One hash gives both choices: the remainder by 3 picks the set, and the quotient picks the
    // tier from 1 to 5. A hash of 22 gives 22 % 3 = 1, "vanguard", and 22 / 3 = 7, 7 % 5 = 2, so
    // tier 3.
    eng::Json piece{{"set", SETS[h % 3]}, {"tier", 1 + (h / 3) % 5}};
    eng::Json gear = eng::Json::object();
    for (const char* slot : PaperDoll::SLOTS)
        gear[slot] = piece;
    return gear;
}

std::string Npc::role_title(const std::string& role) {
    std::string out = role;
    // True at the start of a word. Underscores become spaces first, so both kinds of gap start a
    // new word; only the first character after a gap is raised and the rest keep their case.
    bool start = true;
    for (char& c : out) {
        if (c == '_') c = ' ';
        if (c == ' ') {
            start = true;
        } else if (start) {
            // toupper is undefined for negative values, which a plain char can hold for non-ASCII
            // bytes, hence the cast to unsigned char.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            start = false;
        }
    }
    return out;
}

std::string Npc::shown_name(const eng::Json& spot) {
    const std::string name = eng::jstr(spot, "name");
    return name.empty() ? eng::jstr(spot, "id") : name;
}

// Needs the node at its final place in the tree, since the model takes its position and visibility
// from there at once. The label reads info, so info has to be filled before add_label runs.
void Npc::setup(const eng::Json& spot, const std::string& map_id) {
    // Anything but an object becomes an empty one, so the lookups below work on an object and fall
    // back to empty strings.
    info = spot.is_object() ? spot : eng::Json::object();
    add_to_group("npcs");
    const std::string id = eng::jstr(info, "id");
    // Without an id the node keeps the name "Npc" from the constructor.
    if (!id.empty()) set_name(id);

    const std::string path = model_for(map_id, id);
    // All three must hold: a table entry, a running 3D world and the file itself. If one fails,
    // the code falls through to the figure, so a model missing on disk still leaves a visible NPC.
    if (!path.empty() && World3DView::inst() && eng::Content::exists(path)) {
        MonsterModelDef def;
        def.path = path;
        def.height = NPC_HEIGHT;
        view = std::make_unique<MonsterView>("npc:" + map_id + ":" + id, &def);
        // Canvas y grows downwards, so this direction faces the bottom of the screen; the figure
        // below gets the same one.
        view->face({0.0f, 1.0f});
        // Passes position and visibility on with no time elapsed, so the model does not wait for
        // the first _process to learn where it stands.
        view->update(global_position(), glm::vec2(0.0f), 0.0, is_visible_in_tree());
        add_label();
        return;
    }

    auto fig = std::make_unique<PaperDollVP>();
    fig->shared_world = World3DView::inst() != nullptr;
    fig->race = race_for(info, map_id);
    fig->gear = gear_for(id);
    fig->show_helmet = false;
    // Ownership goes to the tree here; doll is only a handle, which _process checks before use.
    // Race, gear and helmet are set before this point and refresh comes after it.
    PaperDoll* d = add_child(std::move(fig));
    doll = d;
    d->refresh();
    d->face({0.0f, 1.0f});
    add_label();
}

void Npc::add_label() {
    // A second call would stack another label over the first, so an existing one ends it.
    if (_label) return;
    // The origin is the middle of the box's bottom edge: the zoom scales about it.
    auto box = std::make_unique<eng::Node2D>("Label");
    // The box's origin lands at -72 + 20 = -52, that is 52 px above the feet.
    box->set_position({0.0f, LABEL_TOP + LABEL_HEIGHT});
    box->set_z_index(1);
    box->add_to_group("zoom_text");
    eng::Node2D* b = add_child(std::move(box));
    _label = b;
    // Half the box is one row, 10 px. The name sits at -10 - 2 = -12 and the role at -2 from the
    // box's origin, so -64 and -54 from the feet.
    const float line = LABEL_HEIGHT / 2.0f;
    auto top = std::make_unique<FxLabel>(shown_name(info), LABEL_FONT, LABEL_COLOR, LABEL_OUTLINE_COLOR,
                                         LABEL_OUTLINE);
    top->set_name("Name");
    top->set_position({0.0f, -line - 2.0f});
    b->add_child(std::move(top));
    auto bottom = std::make_unique<FxLabel>(role_title(eng::jstr(info, "role")), LABEL_FONT, LABEL_COLOR,
                                            LABEL_OUTLINE_COLOR, LABEL_OUTLINE);
    bottom->set_name("Role");
    bottom->set_position({0.0f, -2.0f});
    b->add_child(std::move(bottom));
}

// Does nothing for a figure NPC, so callers need not ask which form it has.
void Npc::greet() {
    if (view) view->one_shot("Greet");
}

void Npc::_exit_tree() {
    if (view) {
        view->free_view();
        // Emptying the pointer keeps the destructor from freeing the view a second time and makes
        // _process skip it.
        view.reset();
    }
    eng::Node2D::_exit_tree();
}

void Npc::_process(double delta) {
    if (view) {
        // The view stands outside the node tree and does not inherit this node's position or
        // visibility, so both are handed over each frame.
        view->update(global_position(), glm::vec2(0.0f), delta, is_visible_in_tree());
    } else if (PaperDoll* d = doll.get()) {
        d->animate(false, delta, 0.0);
    }
}

} // namespace tol
