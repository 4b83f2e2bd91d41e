/*
 * Parses arbitrary bytes as a GUI description and ignores the result, since rejected input is an
 * ordinary outcome.
 */
#include "fuzz_seed.h"
#include "gui/gui_description.h"

using namespace bw;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    GuiDescription d;
    d.fonts = {{"Main", "main_font.gfd", 0.75, 0xFFFFFFFF}};
    GuiFormEntry form;
    form.name = "Options";
    // The label and the button both repeat the font name declared above, so the seed agrees with
    // itself.
    form.labels = {{"SoundLabel", -40, 20, "Sound", "Main"}};
    form.buttons = {{"OK", 0, -100, "UIMenuBut", "MainMenu", "OK", "Main"}};
    d.forms = {form};
    return fuzz::WriteSeeds(argc, argv, {fuzz::Bytes(WriteGuiDescription(d))}) ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GuiDescription d;
    ParseGuiDescription(data, size, d);
    return 0;
}
