// Stand-in sound service.
#include "standin/sound.hpp"

#include "standin/service.hpp"

namespace tol {

Sound* Sound::get() { return run_service<Sound>("Sound"); }

} // namespace tol
