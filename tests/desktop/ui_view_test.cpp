// The widgets as the window draws them, with the pointer driven frame by frame
// through the immediate-mode GUI, no window needed.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <sstream>
#include <string>
#include <vector>

#include "desktop/Layout.hpp"
#include "desktop/UiView.hpp"
#include "engine/Engine.hpp"
#include "engine/InputRecorder.hpp"
#include "engine/InputScript.hpp"
#include "engine/InputScriptPlayer.hpp"
#include "engine/Store.hpp"
#include "engine/Ui.hpp"
#include "engine/UiRect.hpp"
#include "packages/touch/TouchButton.hpp"
#include "support/World.hpp"

namespace {

using engine::Anchor;
using engine::GameObject;
using testing_support::World;

// Plays the part of the window: owns an ImGui context, lays out the world's widgets and draws them
// one frame at a time. The world is held by reference and must outlive the screen. The code here
// works on ImGui's current context, so one screen has to be gone before the next is made.
class Screen {
public:
    // The recorder may be null, for tests that record nothing. The members are built before the
    // context exists and destroyed after it is gone, so their constructors and destructors cannot
    // count on ImGui.
    explicit Screen(World& w, engine::InputRecorder* recorder = nullptr) : world_(w), view_(recorder) {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Without a file name ImGui neither loads nor saves window positions, so no run depends on
        // an earlier one.
        io.IniFilename = nullptr;
        // The same size as the layout is computed for and the host window is given; if they
        // differed, the tests' pixel positions would no longer match the widgets.
        io.DisplaySize = {1280, 720};
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        // Asking for the pixels builds the font atlas, which must exist before the first frame.
        // The pixels themselves go unused, since nothing is sent to a graphics card.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~Screen() { ImGui::DestroyContext(); }

    // One frame with the pointer at (x, y), the button held or not.
    void frame(float x, float y, bool down, bool interactive = true) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = {x, y};
        io.MouseDown[0] = down;
        // Computed anew for each frame, so that a widget switched on or off between two frames is
        // seen by the next draw.
        layout_.compute(world_.engine(), 1280, 720);
        ImGui::NewFrame();
        // The host window starts at the origin and covers the whole display, so a widget's layout
        // position is also its position on the screen.
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize({1280, 720});
        ImGui::Begin("##screen", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        view_.draw(world_.engine(), layout_, x, y, interactive);
        ImGui::End();
        // Closes the frame and completes the draw data that vertices_drawn counts; NewFrame may
        // not be called again before the frame is ended.
        ImGui::Render();
    }
    // Three frames, since ImGui sees a click as a change between frames: the pointer arrives with
    // the button up, the button goes down, and it comes up again in the same place.
    void click(float x, float y, bool interactive = true) {
        frame(x, y, false, interactive);
        frame(x, y, true, interactive);
        frame(x, y, false, interactive);
    }
    const desktop::Layout& layout() const { return layout_; }

private:
    World& world_;
    desktop::Layout layout_;
    desktop::UiView view_;
};

TEST(UiView, AClickFiresTheButtonUnlessSomethingCoversIt) {
    World w;
    int clicks = 0;
    GameObject* cover = nullptr;
    engine::Button* button = nullptr;
    w.build([&](engine::EngineServices& e) {
        GameObject& b = e.create("Go");
        b.add_component<engine::UiRect>(Anchor::TopLeft, 100, 100, 200, 60);
        button = &b.add_component<engine::Button>();
        button->on_click.add_persistent_listener([&] { ++clicks; });
        // Created after the button and therefore drawn over it. Its 400 by 400 area contains the
        // click point (200, 130), and it starts switched off so that the first clicks reach the
        // button.
        cover = &e.create("Popup");
        cover->add_component<engine::Image>();
        cover->add_component<engine::UiRect>(Anchor::TopLeft, 0, 0, 400, 400);
        cover->set_active(false);
    });
    Screen screen(w);
    // The centre of the button, which spans 100 to 300 across and 100 to 160 down. The next click
    // at x = 600 is well past its right edge.
    screen.click(200, 130);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(w.logged("desktop: clicked 'Go'"));
    screen.click(600, 130);
    EXPECT_EQ(clicks, 1) << "beside the button";

    cover->set_active(true);
    screen.click(200, 130);
    EXPECT_EQ(clicks, 1) << "a panel over the button takes the press";
    cover->set_active(false);

    button->interactable = false;
    screen.click(200, 130);
    EXPECT_EQ(clicks, 1) << "a button that is not interactable";
}

// The pointer rule: a press belongs to the top-most widget under the pointer
// (or to the control a picture on it belongs to); nothing it covers reacts.
enum class Kind { Button, Slider, Dropdown, Panel, SeeThrough };

// One widget of a case. A parent has to stand earlier in the same list, because it is looked up
// among the objects already created.
struct Widget {
    const char* name;
    Kind kind;
    float x, y, w, h;              // from the parent's top-left corner
    const char* parent = nullptr;  // a widget of the same case, else the canvas
};

struct PointerCase {
    const char* what;
    std::vector<Widget> widgets;  // in scene order: later ones are drawn over earlier ones
    float px, py;
    const char* reacts;  // the one widget that reacts, or "" for none
};

// GoogleTest finds this overload by the argument's type and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.what; }

class PointerRule : public testing::TestWithParam<PointerCase> {};

TEST_P(PointerRule, OnlyTheTopWidgetUnderThePointerReacts) {
    const PointerCase& c = GetParam();
    World w;
    std::vector<std::string> reacted;
    w.build([&](engine::EngineServices& e) {
        GameObject& canvas = e.create("Canvas");
        // Creation follows the list, and that order decides what is drawn on top, so swapping two
        // entries of a case changes its expected answer.
        for (const Widget& wd : c.widgets) {
            // Stays the canvas when no parent is named, and also when the name is not found.
            GameObject* parent = &canvas;
            if (wd.parent)
                for (const auto& o : e.objects())
                    if (o->name() == wd.parent) parent = o.get();
            GameObject& o = e.create(wd.name, parent);
            o.add_component<engine::UiRect>(Anchor::TopLeft, wd.x, wd.y, wd.w, wd.h);
            // The listeners run long after this turn of the loop, so each keeps its own copy of
            // the name and shares only the list of reactions.
            const std::string name = wd.name;
            switch (wd.kind) {
                case Kind::Button:
                    o.add_component<engine::Image>();
                    o.add_component<engine::Button>().on_click.add_persistent_listener(
                        [&reacted, name] { reacted.push_back(name); });
                    break;
                case Kind::Slider:
                    // A slider is heard only when its value changes, so a case must press it away
                    // from its starting value. The pointer then keeps still, which leaves one
                    // entry for the whole click.
                    o.add_component<engine::Slider>().on_value_changed.add_persistent_listener(
                        [&reacted, name](float) { reacted.push_back(name); });
                    break;
                // A drop-down adds nothing to the list by itself here; its reaction is read from
                // ImGui's list window after the click.
                case Kind::Dropdown: o.add_component<engine::Dropdown>().options = {"One", "Two"}; break;
                case Kind::Panel: o.add_component<engine::Image>().color = {0.1f, 0.1f, 0.2f, 1.0f}; break;
                // Its colour is fully transparent, which is all that sets it apart from a panel:
                // the press goes through to what lies beneath.
                case Kind::SeeThrough: o.add_component<engine::Image>().color = engine::Color::clear(); break;
            }
        }
    });
    Screen screen(w);
    screen.click(c.px, c.py);
    // One more frame with the button up, so that a list opened by the click has become a live
    // window before it is looked for.
    screen.frame(c.px, c.py, false);
    // A drop-down reacts by opening its list.
    if (ImGuiWindow* list = ImGui::FindWindowByName("##Combo_00"); list && list->Active) reacted.push_back("List");
    if (*c.reacts)
        EXPECT_EQ(reacted, std::vector<std::string>{c.reacts});
    else
        EXPECT_TRUE(reacted.empty()) << reacted.front();
}

// A child's position adds to its parent's: Select at (50, 200) on Card at (100, 100) covers 150 to
// 350 across and 300 to 360 down, so a press at (250, 330) is on both and belongs to Select. In
// the case of the uncovered part, x = 150 is inside Under, which spans 100 to 400, but left of
// Over, which begins at 250.
INSTANTIATE_TEST_SUITE_P(
    CoveredWidgetsNeverReact, PointerRule,
    testing::Values(
        PointerCase{"ButtonOverTheSameRect",
                    {{"Under", Kind::Button, 100, 100, 200, 60}, {"Over", Kind::Button, 100, 100, 200, 60}},
                    200,
                    130,
                    "Over"},
        PointerCase{"ButtonOverPartOfAButton",
                    {{"Under", Kind::Button, 100, 100, 300, 100}, {"Over", Kind::Button, 250, 150, 200, 100}},
                    300,
                    180,
                    "Over"},
        PointerCase{"TheUncoveredPartOfTheLowerButton",
                    {{"Under", Kind::Button, 100, 100, 300, 100}, {"Over", Kind::Button, 250, 150, 200, 100}},
                    150,
                    120,
                    "Under"},
        // A full-screen ad over a menu: its Close anywhere on its face, nothing through the backdrop.
        PointerCase{"CloseOnAFullScreenAd",
                    {{"Menu", Kind::Button, 400, 500, 480, 120},
                     {"Ad", Kind::Panel, 0, 0, 1280, 720},
                     {"Close", Kind::Button, 440, 480, 400, 100, "Ad"}},
                    460,
                    500,
                    "Close"},
        PointerCase{"TheAdsBackdrop",
                    {{"Menu", Kind::Button, 400, 500, 480, 120},
                     {"Ad", Kind::Panel, 0, 0, 1280, 720},
                     {"Close", Kind::Button, 440, 300, 400, 100, "Ad"}},
                    640,
                    560,
                    ""},
        PointerCase{"ASeeThroughOverlayPassesThePress",
                    {{"Jump", Kind::Button, 100, 600, 120, 64}, {"Overlay", Kind::SeeThrough, 0, 0, 1280, 720}},
                    150,
                    630,
                    "Jump"},
        PointerCase{"AnIconOnAButtonPressesTheButton",
                    {{"Buy", Kind::Button, 100, 100, 300, 100}, {"Icon", Kind::Panel, 20, 10, 80, 80, "Buy"}},
                    150,
                    150,
                    "Buy"},
        PointerCase{"AButtonOnAButton",
                    {{"Card", Kind::Button, 100, 100, 400, 300}, {"Select", Kind::Button, 50, 200, 200, 60, "Card"}},
                    250,
                    330,
                    "Select"},
        PointerCase{"ButtonOverASlider",
                    {{"Volume", Kind::Slider, 100, 300, 400, 40}, {"Mute", Kind::Button, 400, 290, 80, 60}},
                    440,
                    320,
                    "Mute"},
        PointerCase{"SliderOverAButton",
                    {{"Mute", Kind::Button, 400, 290, 80, 60}, {"Volume", Kind::Slider, 100, 300, 400, 40}},
                    440,
                    320,
                    "Volume"},
        PointerCase{"ButtonOverADropDown",
                    {{"Quality", Kind::Dropdown, 100, 100, 300, 40}, {"Ok", Kind::Button, 200, 90, 100, 60}},
                    250,
                    120,
                    "Ok"},
        PointerCase{"TheUncoveredDropDown",
                    {{"Quality", Kind::Dropdown, 100, 100, 300, 40}, {"Ok", Kind::Button, 200, 90, 100, 60}},
                    350,
                    120,
                    "List"}));

TEST(UiView, ASliderHeldFollowsThePointerOverOtherWidgetsAndNothingElseReacts) {
    World w;
    engine::Slider* slider = nullptr;
    int clicks = 0;
    w.build([&](engine::EngineServices& e) {
        GameObject& s = e.create("Volume");
        s.add_component<engine::UiRect>(Anchor::TopLeft, 100, 300, 400, 40);
        slider = &s.add_component<engine::Slider>();
        slider->max_value = 10.0f;
        GameObject& b = e.create("Mute");
        b.add_component<engine::UiRect>(Anchor::TopLeft, 520, 290, 100, 60);
        b.add_component<engine::Image>();
        b.add_component<engine::Button>().on_click.add_persistent_listener([&] { ++clicks; });
    });
    Screen screen(w);
    // The pointer first rests on the slider with the button up, so the next frame is a fresh press
    // there.
    screen.frame(120, 320, false);
    screen.frame(120, 320, true);
    screen.frame(300, 320, true);
    // The track runs from x = 100 to 500, so x = 300 is halfway and gives 5 of 10. The tolerance
    // leaves room for the way the slider turns pixels into values.
    EXPECT_NEAR(slider->value(), 5.0f, 0.1f) << "follows the drag";
    // Here x = 560 is past the slider's end at 500 and inside Mute, which spans 520 to 620. The
    // value stops at its maximum of 10 instead of running on.
    screen.frame(560, 320, true);  // on past the end, over the button
    screen.frame(560, 320, false);
    EXPECT_EQ(slider->value(), 10.0f);
    EXPECT_EQ(clicks, 0) << "a press that began on the slider is the slider's";
}

TEST(UiView, AHeldControlIsDownWhileTheMouseIsAndLetsGoWhenItComesUpOrTheControlHides) {
    World w;
    GameObject* pedal = nullptr;
    GameObject* cover = nullptr;
    int downs = 0, ups = 0;
    w.build([&](engine::EngineServices& e) {
        pedal = &e.create("Gas");
        pedal->add_component<engine::UiRect>(Anchor::TopLeft, 100, 100, 200, 60);
        pedal->add_component<engine::Image>();
        auto& t = pedal->add_component<pkg::TouchButton>();
        t.on_down.add_persistent_listener([&] { ++downs; });
        t.on_up.add_persistent_listener([&] { ++ups; });
        cover = &e.create("Popup");
        cover->add_component<engine::Image>();
        cover->add_component<engine::UiRect>(Anchor::TopLeft, 0, 0, 400, 400);
        cover->set_active(false);
    });
    std::ostringstream recorded;
    // Writes to the stream above, which must therefore outlive it; the text is read only after
    // finish() has been called.
    engine::InputRecorder recorder(w.engine(), recorded);
    Screen screen(w, &recorder);
    screen.frame(200, 130, false);
    screen.frame(200, 130, true);
    screen.frame(200, 130, true);
    // Two frames were drawn with the button held, yet there is one event: going down is reported
    // once for a press, not once per frame.
    EXPECT_EQ(downs, 1);
    screen.frame(700, 130, true);  // the finger slides off the pedal
    EXPECT_EQ(ups, 0) << "still held";
    screen.frame(700, 130, false);
    EXPECT_EQ(ups, 1);

    // The pointer jumps back and presses in the same frame, with no frame of hovering first, and
    // the pedal still has to take it.
    screen.frame(200, 130, true);
    EXPECT_EQ(downs, 2);
    pedal->set_active(false);  // the car was left under the finger
    // The mouse is still down in this frame. The release comes from the control having vanished,
    // and is noticed at the next draw, not inside set_active.
    screen.frame(200, 130, true);
    EXPECT_EQ(ups, 2) << "a control that hides lets go";
    screen.frame(200, 130, false);
    // The real release comes after the control has already let go, so it must not be reported a
    // second time.
    EXPECT_EQ(ups, 2);

    pedal->set_active(true);
    cover->set_active(true);
    screen.click(200, 130);
    EXPECT_EQ(downs, 2) << "a panel over the pedal takes the press";
    recorder.finish();
    const std::string text = recorded.str();
    // The search text ends with the line break so that the whole name is matched, and begins with
    // the space that follows the time stamp.
    EXPECT_NE(text.find(" touch Gas\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" lift Gas\n"), std::string::npos) << text;
}

// Every letter of a caption is drawn: a text too long for its rect wraps and
// shrinks instead of being cut off at the rect's edge.
struct CaptionCase {
    // Names the case in test messages.
    const char* what;
    // True for a caption on a button with its own background, false for a bare text.
    bool button;
    float w, h;
    const char* text;
};

void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.what; }

class Caption : public testing::TestWithParam<CaptionCase> {};

// The vertices the screen's widgets drew in one frame.
int vertices_drawn(World& w) {
    // A new screen for each count, so nothing is left over from an earlier frame or world. It has
    // to live until the sum is done, because the draw data belongs to its context.
    Screen screen(w);
    // The pointer is parked in the far corner, away from the widget, so that hovering cannot
    // affect what is drawn.
    screen.frame(1200, 700, false);
    int n = 0;
    // ImGui splits a frame into one command list per window or child window, so the vertices of
    // all the lists are added up.
    for (int i = 0; i < ImGui::GetDrawData()->CmdListsCount; ++i)
        n += ImGui::GetDrawData()->CmdLists[i]->VtxBuffer.Size;
    return n;
}

TEST_P(Caption, IsDrawnWhole) {
    const CaptionCase& c = GetParam();
    // Builds the same widget with whatever text it is given, so that two worlds differ in their
    // caption and in nothing else.
    auto build = [&c](World& w, const char* text) {
        w.build([&](engine::EngineServices& e) {
            GameObject& o = e.create("Widget");
            o.add_component<engine::UiRect>(Anchor::TopLeft, 100, 100, c.w, c.h);
            if (c.button) {
                o.add_component<engine::Image>().color = {0.86f, 0.56f, 0.16f, 1.0f};
                o.add_component<engine::Button>();
            }
            o.add_component<engine::Text>().text = text;
        });
    };
    World with, without;
    build(with, c.text);
    // The widget with no caption is the baseline: subtracting its vertices removes the background
    // and leaves the letters.
    build(without, "");
    int letters = 0;
    // Spaces produce no quad in ImGui and are left out. "Watch ad to unlock" has 15 other
    // characters, so 60 more vertices are expected. The loop counts bytes, which equals letters
    // only while the captions are plain ASCII.
    for (const char* p = c.text; *p; ++p) letters += *p != ' ';
    // A letter is a quad of four vertices; the rest of the widget is the same in both.
    EXPECT_EQ(vertices_drawn(with) - vertices_drawn(without), 4 * letters);
}

INSTANTIATE_TEST_SUITE_P(LongAndShort, Caption,
                         testing::Values(CaptionCase{"AButtonsLongCaption", true, 240, 72, "Watch ad to unlock"},
                                         CaptionCase{"ANarrowButton", true, 120, 64, "Reload: R"},
                                         CaptionCase{"AShortCaption", true, 200, 60, "Go"},
                                         CaptionCase{"ALabelInASmallRect", false, 150, 30,
                                                     "Task 1: shoot the man in front of you"}));

TEST(UiView, DraggingASliderSetsItsValueThroughItsEvent) {
    World w;
    engine::Slider* slider = nullptr;
    std::vector<float> heard;
    w.build([&](engine::EngineServices& e) {
        GameObject& s = e.create("Volume");
        s.add_component<engine::UiRect>(Anchor::TopLeft, 100, 300, 400, 40);
        slider = &s.add_component<engine::Slider>();
        slider->min_value = 0.0f;
        slider->max_value = 10.0f;
        slider->on_value_changed.add_persistent_listener([&](float v) { heard.push_back(v); });
    });
    Screen screen(w);
    screen.frame(140, 320, false);
    screen.frame(140, 320, true);
    // On a track from 100 to 500 this is (400 - 100) / 400 of the range, about 7.5. The bounds of
    // 6 and 8.5 leave room for the width of the slider's handle.
    screen.frame(400, 320, true);
    screen.frame(400, 320, false);
    // Stops the test here if no event came, since back() on an empty vector is undefined.
    ASSERT_FALSE(heard.empty());
    // The last event has to carry the value the slider ends with, so a listener that stores what
    // it hears is up to date.
    EXPECT_EQ(heard.back(), slider->value());
    EXPECT_GT(slider->value(), 6.0f);
    EXPECT_LT(slider->value(), 8.5f);
}

TEST(UiView, ChoosingFromAnOpenedDropDownSetsItsValueThroughItsEvent) {
    World w;
    engine::Dropdown* quality = nullptr;
    std::vector<int> heard;
    w.build([&](engine::EngineServices& e) {
        GameObject& d = e.create("Quality");
        d.add_component<engine::UiRect>(Anchor::TopLeft, 100, 100, 300, 40);
        quality = &d.add_component<engine::Dropdown>();
        quality->options = {"Low", "Medium", "High"};
        quality->on_value_changed.add_persistent_listener([&](int v) { heard.push_back(v); });
    });
    Screen screen(w);
    screen.click(250, 120);
    screen.frame(250, 120, false);  // the list is measured in its first frame, shown from the next
    // The name ImGui itself gives to the popup of a combo that is not nested in another; it finds
    // nothing before a list has been opened.
    ImGuiWindow* list = ImGui::FindWindowByName("##Combo_00");
    ASSERT_NE(list, nullptr) << "the click opens the list";
    ASSERT_TRUE(list->Active || list->WasActive);
    // The third entry's row inside the opened list.
    const ImGuiStyle& style = ImGui::GetStyle();
    // A row's height is the font size plus the spacing between items: with a font of 13 pixels and
    // a spacing of 4 it would be 17.
    const float row = ImGui::GetFontSize() + style.ItemSpacing.y;
    // Two whole rows and half of the third lie above this point, which puts it in the middle of
    // the third entry. It is measured from the list's real position, wherever ImGui placed it.
    const float y = list->Pos.y + style.WindowPadding.y + 2.5f * row;
    screen.click(list->Pos.x + list->Size.x / 2, y);
    EXPECT_EQ(quality->value(), 2);
    // One event for the one choice: opening the list must not report a value.
    EXPECT_EQ(heard, std::vector<int>{2});
}

// A settings panel whose widgets write what they hear to the store, so a
// replay that feeds them the same shows in the same store.
void build_settings(World& w) {
    w.build([](engine::EngineServices& e) {
        // The widgets hang under this object, which is why the recording names them by paths such
        // as Canvas/Go. A replay needs the same names and parents to find them.
        GameObject& canvas = e.create("Canvas");
        GameObject& go = e.create("Go", &canvas);
        go.add_component<engine::UiRect>(Anchor::TopLeft, 100, 100, 200, 60);
        auto& button = go.add_component<engine::Button>();
        // Lets the button be pressed by name through click_shortcut as well as with the pointer.
        button.shortcut = "Back";
        // Adds to the stored count instead of setting it, so a click that is lost or repeated in
        // the replay shows in the total.
        button.on_click.add_persistent_listener([&e] { e.store().set_int("Clicks", e.store().get_int("Clicks") + 1); });
        GameObject& volume = e.create("Volume", &canvas);
        volume.add_component<engine::UiRect>(Anchor::TopLeft, 100, 300, 400, 40);
        auto& slider = volume.add_component<engine::Slider>();
        slider.max_value = 10.0f;
        slider.on_value_changed.add_persistent_listener([&e](float v) { e.store().set_float("Volume", v); });
        GameObject& quality = e.create("Quality", &canvas);
        quality.add_component<engine::UiRect>(Anchor::TopLeft, 700, 100, 300, 40);
        auto& dropdown = quality.add_component<engine::Dropdown>();
        dropdown.options = {"Low", "Medium", "High"};
        dropdown.on_value_changed.add_persistent_listener([&e](int i) { e.store().set_int("Quality", i); });
    });
}

TEST(UiView, ClicksDragsAndChoicesAreRecordedAndTheirReplayEndsTheSame) {
    std::ostringstream recording;
    World w;
    build_settings(w);
    engine::InputRecorder recorder(w.engine(), recording);
    {
        // The inner block ends the ImGui context before the results are read; the recorder and the
        // world live on.
        Screen screen(w, &recorder);
        screen.click(200, 130);
        screen.frame(140, 320, false);
        screen.frame(140, 320, true);
        screen.frame(400, 320, true);
        screen.frame(400, 320, false);
        screen.click(850, 120);
        // The list needs a frame to be measured before its position and size can be used for the
        // next click.
        screen.frame(850, 120, false);
        ImGuiWindow* list = ImGui::FindWindowByName("##Combo_00");
        ASSERT_NE(list, nullptr);
        const float row = ImGui::GetFontSize() + ImGui::GetStyle().ItemSpacing.y;
        // One and a half rows down is the middle of the second entry, Medium, whose index is 1.
        screen.click(list->Pos.x + list->Size.x / 2, list->Pos.y + ImGui::GetStyle().WindowPadding.y + 1.5f * row);
        // Esc's shortcut, as the window clicks it.
        ASSERT_TRUE(desktop::click_shortcut(w.engine(), screen.layout(), "Back", &recorder));
        // The last picture of a run that is over takes no press.
        screen.click(200, 130, false);
    }
    // Writes the closing end line, so the text must not be taken from the stream before this.
    recorder.finish();
    // One click by pointer and one by shortcut. The last click was drawn with interactive off and
    // adds nothing.
    EXPECT_EQ(w.store().get_int("Clicks"), 2);
    EXPECT_EQ(w.store().get_int("Quality"), 1);
    const float volume = w.store().get_float("Volume");
    EXPECT_GT(volume, 6.0f);

    const std::string text = recording.str();
    // rfind with position 0 can match only at the start, so this means "begins with". The world is
    // never stepped while recording, so the events all carry the same stamp, @1. The slider's
    // number is left open.
    EXPECT_EQ(text.rfind("@1 click Canvas/Go\n@1 slider Canvas/Volume ", 0), 0u) << text;
    // The shortcut is recorded as an ordinary click on the button, after the choice, and the end
    // line follows directly.
    EXPECT_NE(text.find("@1 dropdown Canvas/Quality 1\n@1 click Canvas/Go\n@1 end\n"), std::string::npos) << text;

    std::string error;
    const auto script = engine::InputScript::parse(text, "ui.rec", {}, error);
    ASSERT_TRUE(script) << error;
    // A second world with the same widgets but its own store, so its values can come only from the
    // script.
    World replay;
    build_settings(replay);
    // Given the world's own step length, so that script and world count time alike.
    engine::InputScriptPlayer player(replay.engine(), *script, replay.dt());
    ASSERT_TRUE(player.run()) << player.error();
    EXPECT_EQ(replay.store().get_int("Clicks"), 2);
    EXPECT_EQ(replay.store().get_int("Quality"), 1);
    // Exact equality on purpose: the recording must write the number with enough digits to give
    // back the same float.
    EXPECT_EQ(replay.store().get_float("Volume"), volume);
}

}  // namespace
