// The settings file: any text is read without harm, through the same bounded
// reader as the game's start; what is read (the settings and every line kept
// as it was) is written back as text that reads back the same; and whatever
// its key lines say, Escape still quits in every mode, and every action of
// play and the menus keeps a key or a button.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "controls.h"
#include "ndx_file.h"
#include "ndx_window.h"
#include "settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Settings parsed;
    ParseSettings(text, &parsed);
    // The file as the game reads it: the same settings, unless it is too
    // large to be read at all.
    const Settings loaded = LoadSettings(fuzz::WriteInput(data, size, ".settings"));
    if (loaded != (size <= ndx_file::kMaxSettingsBytes ? parsed : Settings{})) std::abort();
    Settings again;
    ParseSettings(FormatSettings(parsed), &again);
    if (again != parsed) std::abort();
    const Control_Bindings bindings = BindingsOf(parsed);
    for (Control_Scope scope : {Control_Scope::Play, Control_Scope::Menu, Control_Scope::Editor, Control_Scope::Anywhere})
        if (bindings.ForKey(NDX_VK_ESCAPE, scope) != Action::Quit) std::abort();
    for (const Control& c : Controls())
        if (!MayBeLeftUnbound(c.action) && bindings.Keys(c.action).empty() && bindings.Pads(c.action).empty()) std::abort();
    return 0;
}
