// Clipboard through SDL when its video part runs.
#include "engine/ui/clipboard.hpp"

#include <SDL.h>

namespace eng {

namespace {
// Stores each text in a process-wide string and also hands it to SDL once video is initialised;
// reading prefers SDL and falls back to the string.
std::string& local() {
    static std::string s;
    return s;
}
bool system_clipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
} // namespace

void Clipboard::set_text(const std::string& text) {
    local() = text;
    if (system_clipboard()) SDL_SetClipboardText(text.c_str());
}

std::string Clipboard::get_text() {
    if (system_clipboard() && SDL_HasClipboardText()) {
        // SDL hands over ownership of this buffer, so it is copied and then released with
        // SDL_free.
        char* t = SDL_GetClipboardText();
        std::string out = t ? t : "";
        SDL_free(t);
        return out;
    }
    return local();
}

} // namespace eng
