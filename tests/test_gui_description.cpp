/*
 * Checks the XML description of the GUI at two levels: text parsed in memory, and a tree of forms,
 * labels and buttons built from it. The parser tests need only strings, while the tree tests run
 * on a null device with a font and a model written to a temporary folder. One sample description
 * serves both levels, so the values checked after parsing are also the ones laid out as widgets.
 */
#include <gtest/gtest.h>

#include "gui/gui_description.h"
#include "platform/files.h"
#include "platform/null_device.h"
#include "resources/font.h"
#include "resources/model_file.h"
#include "resources/resource_cache.h"
#include "temp_folder.h"

namespace bw {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Holds the cases both levels rely on: a font name whose case differs from its declaration ("main"
// for "Main"), a button with no command, caption or font, and a form that names no model.
GuiDescription Sample() {
    GuiDescription d;
    d.fonts = {{"Main", "main_font.gfd", 0.75, 0xFFFFFFFF}, {"Small", "text_font.gfd", 0.5, 0xFF102030}};
    GuiFormEntry form;
    form.name = "Options";
    form.modelName = "info";
    form.labels = {{"SoundLabel", -40, 20, "Sound", "main"}, {"MusicLabel", -40, 0, "Music", "Small"}};
    form.buttons = {{"OK", 0, -100, "UIMenuBut", "MainMenu", "OK", "Main"}, {"Less", 30, 20, "UIArrow", "", "", ""}};
    d.forms = {form};
    GuiFormEntry login;
    login.name = "Login";
    login.labels = {{"Edit", 0, 0, "player", "Main"}};
    d.forms.push_back(login);
    return d;
}

TEST(GuiDescriptionFile, RoundTripsFieldForField) {
    const GuiDescription d = Sample();
    const auto bytes = Bytes(WriteGuiDescription(d));
    GuiDescription back;
    ASSERT_TRUE(ParseGuiDescription(bytes.data(), bytes.size(), back));
    ASSERT_EQ(back.fonts.size(), 2u);
    EXPECT_EQ(back.fonts[1].name, "Small");
    EXPECT_EQ(back.fonts[1].family, "text_font.gfd");
    EXPECT_DOUBLE_EQ(back.fonts[1].size, 0.5);
    EXPECT_EQ(back.fonts[1].colour, 0xFF102030u);
    ASSERT_EQ(back.forms.size(), 2u);
    const GuiFormEntry& f = back.forms[0];
    EXPECT_EQ(f.name, "Options");
    EXPECT_EQ(f.modelName, "info");
    ASSERT_EQ(f.labels.size(), 2u);
    EXPECT_EQ(f.labels[0].name, "SoundLabel");
    EXPECT_EQ(f.labels[0].left, -40);
    EXPECT_EQ(f.labels[0].top, 20);
    EXPECT_EQ(f.labels[0].caption, "Sound");
    EXPECT_EQ(f.labels[0].font, "main");
    ASSERT_EQ(f.buttons.size(), 2u);
    EXPECT_EQ(f.buttons[0].name, "OK");
    EXPECT_EQ(f.buttons[0].top, -100);
    EXPECT_EQ(f.buttons[0].modelName, "UIMenuBut");
    EXPECT_EQ(f.buttons[0].onClick, "MainMenu");
    EXPECT_EQ(f.buttons[0].caption, "OK");
    EXPECT_EQ(f.buttons[0].font, "Main");
    EXPECT_EQ(f.buttons[1].caption, "");
    // Login sets no model name in the sample, yet "window" is expected after reading back.
    EXPECT_EQ(back.forms[1].modelName, "window");
}

TEST(GuiDescriptionFile, ElementsBeyondLimitsOrIncompleteAreLeftOut) {
    std::string xml = "<GUI>";
    // Twenty fonts are offered and sixteen kept. None gives a size, so a missing size does not
    // drop a font.
    for (int i = 0; i < 20; ++i) xml += R"(<Font FontFamily="f.gfd" FontColor="FF000000">S)" + std::to_string(i) + "</Font>";
    xml += R"(<Font FontColor="FF000000">NoFamily</Font>)";
    // The text after the label also begins with "None", so the exact comparison below shows that
    // this text did not become the name.
    xml += "<Form><Label Left='1' Top='2' Caption='c' Font='S1'>L</Label>None-named</Form>";
    xml += "<Form>Many";
    for (int i = 0; i < 40; ++i) xml += "<Label Left='1' Top='2' Caption='c' Font='S1'>L</Label>";
    // Labels and buttons are limited separately, 32 of each per form. These buttons have neither
    // caption nor font and still count.
    for (int i = 0; i < 40; ++i) xml += "<Button Left='1' Top='2' ModelName='UIB' OnClick=''>B</Button>";
    xml += "<Label Top='2' Caption='c' Font='S1'>NoLeft</Label></Form>";
    // Of these six elements one button survives: a caption without a font loses the caption, not
    // the button. A missing label caption, a position that is not a number, a missing model name
    // and a name of 64 characters each drop their element.
    xml += "<Form>Broken<Label Left='1' Top='2' Font='S1'>NoCaption</Label><Button Left='x' Top='2' ModelName='M'>BadLeft</Button>"
           "<Button Left='1' Top='2' ModelName='M' Caption='Hi'>NoFont</Button><Button Left='1' Top='2'>NoModel</Button>"
           "<Label Left='1' Top='2' Caption='c' Font='S1'>" + std::string(64, 'n') + "</Label></Form>";
    // With the three forms above this makes 43, of which the first 32 are kept, so indices 0 to 2
    // still refer to those three.
    for (int i = 0; i < 40; ++i) xml += "<Form>F</Form>";
    xml += "</GUI>";
    const auto bytes = Bytes(xml);
    GuiDescription d;
    ASSERT_TRUE(ParseGuiDescription(bytes.data(), bytes.size(), d));
    EXPECT_EQ(d.fonts.size(), 16u);
    ASSERT_EQ(d.forms.size(), 32u);
    EXPECT_EQ(d.forms[0].name, "None");  // its first child is an element
    EXPECT_EQ(d.forms[1].labels.size(), 32u);
    EXPECT_EQ(d.forms[1].buttons.size(), 32u);
    EXPECT_TRUE(d.forms[2].labels.empty());
    ASSERT_EQ(d.forms[2].buttons.size(), 1u);
    EXPECT_EQ(d.forms[2].buttons[0].name, "NoFont");
    EXPECT_EQ(d.forms[2].buttons[0].caption, "");

    // Empty input, an unclosed root, a different root element and a cut-off end tag must each fail
    // as a whole. The empty vector may pass a null pointer with size zero.
    for (const std::string bad : {"", "<GUI>", "<NotGui/>", "<GUI><Form>x</Form"}) {
        const auto b = Bytes(bad);
        EXPECT_FALSE(ParseGuiDescription(b.data(), b.size(), d)) << bad;
    }
}

// Points the global data folder and resource device at its own members, so both must be cleared
// before those members are destroyed. The tree and the cached resources are released first, while
// the device is still set.
class GuiTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDataFolder(folder.path());
        SetResourceDevice(&device);
        ResetFonts();
        // Only this font file is written, so the sample's text_font.gfd cannot be read and its
        // label has nothing to draw.
        folder.Write("Fonts/main_font.gfd", WriteFont({"OKab", "main.dds", {{0, 0, 20, 30}, {20, 0, 10, 30}, {0, 0, 8, 8}, {0, 0, 8, 8}}}));
        MeshFile mesh;
        mesh.vertsPerFrame = 3;
        mesh.indices = {0, 1, 2};
        mesh.vertices = {{{0, 0, 0}, {}, 0, 0}, {{10, 0, 0}, {}, 0, 0}, {{0, 10, 0}, {}, 0, 0}};
        const auto model = WriteModelFile(mesh);
        folder.Write("Models/Common/UIMenuBut.mdl", std::string(model.begin(), model.end()));
    }
    void TearDown() override {
        ResetGui(gui);
        ReleaseResources();
        ResetFonts();
        SetResourceDevice(nullptr);
        SetDataFolder({});
    }
    TempFolder folder;
    NullDevice device;
    Gui gui;  // the tree under test, its labels made on device
};

TEST_F(GuiTreeTest, BuildsFormsLabelsAndCaptionedButtons) {
    GuiDescription d = Sample();
    // The fixture writes no model of this name, so this button must be dropped without failing the
    // load.
    d.forms[0].buttons[1].modelName = "Missing";
    folder.Write("Data/GUI.xml", WriteGuiDescription(d));
    ASSERT_TRUE(LoadGuiDescription(gui));
    ASSERT_EQ(gui.forms.size(), 2u);
    Form& options = gui.forms[0];
    EXPECT_EQ(options.modelName, "info");
    // The button whose model does not load is left out; the captioned one gets its label last.
    ASSERT_EQ(options.buttons.size(), 1u);
    EXPECT_EQ(options.buttons[0].name, "OK");
    EXPECT_EQ(options.buttons[0].y, -100);
    EXPECT_FLOAT_EQ(options.buttons[0].currentScale, 0.9f);
    ASSERT_TRUE(options.buttons[0].model && options.buttons[0].model->collision);
    ASSERT_EQ(options.labels.size(), 3u);
    const TextObject& caption = options.labels[2];
    EXPECT_EQ(caption.name, "OK");
    // The caption sits 5 below its button: -100 - 5 = -105.
    EXPECT_EQ(caption.y, -105);
    EXPECT_EQ(caption.z, -5);
    // Centred: O is 20 × 0.75 = 15 wide, K 7.5; laid-out width 22.1.
    EXPECT_NEAR(caption.x, -11.05f, 1e-4);
    EXPECT_EQ(caption.text, "OK");
    EXPECT_EQ(caption.baseColour, 0xFFFFFFFFu);
    // A label in a font that cannot be read still counts (and stays invisible).
    EXPECT_EQ(options.labels[1].name, "MusicLabel");
    EXPECT_FALSE(options.labels[1].vertexBuffer);
}

TEST_F(GuiTreeTest, LookupRules) {
    // Forms whose names differ only in case are both kept, so Login is index 0, Dup 1 and dup 2.
    AddForm(gui, "Login");
    AddForm(gui, "Dup");
    AddForm(gui, "dup");
    AddLabel(gui, "DUP", "Title", "main_font.gfd", 0, 0, 0, "ab", 1, 0xFF00FF00);
    AddButton(gui, "dup", "OK", "UIMenuBut", 0, 0, 0, "");
    AddLabel(gui, "login", "edit", "main_font.gfd", 0, 0, 0, "a", 1, 0xFF00FF00);
    // Either declaration of a duplicated form gets the widgets; SelectForm picks the first.
    EXPECT_EQ(gui.forms[1].labels.size(), 1u);
    EXPECT_EQ(gui.forms[2].labels.size(), 1u);
    EXPECT_EQ(gui.forms[2].buttons.size(), 1u);
    SelectForm(gui, "DUP");
    EXPECT_EQ(gui.currentForm, 1);
    // An unknown name leaves the current selection alone.
    SelectForm(gui, "Nothing");
    EXPECT_EQ(gui.currentForm, 1);
    EXPECT_EQ(FindLoginEditLabel(gui), &gui.forms[0].labels[0]);
    // Label names are case-sensitive in SetLabelText; the size and colour stay.
    SetLabelText(gui, "dup", "title", "b", true);
    EXPECT_EQ(gui.forms[1].labels[0].text, "ab");
    SetLabelText(gui, "dup", "Title", "b", true);
    EXPECT_EQ(gui.forms[1].labels[0].text, "b");
    EXPECT_EQ(gui.forms[1].labels[0].colour, 0xFF00FF00u);
    EXPECT_EQ(gui.forms[2].labels[0].text, "ab");  // only the first form of the name
    // Three forms exist already, so 29 of these 40 are added before the limit of 32.
    for (int i = 0; i < 40; ++i) AddForm(gui, "More");
    EXPECT_EQ(gui.forms.size(), 32u);
}

}  // namespace
}  // namespace bw
