// Stand-in feedback service.
#include "standin/fx.hpp"

#include "standin/hud.hpp"
#include "standin/service.hpp"

namespace tol {

Fx* Fx::get() { return run_service<Fx>("Fx"); }

void Fx::message(const std::string& text, eng::Color color, bool big) {
    // When the handle holds no HUD, the message is dropped.
    if (Hud* h = hud.get()) h->show_message(text, color, big);
}

} // namespace tol
