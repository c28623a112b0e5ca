#include <memory>

#include "engine/SequencePlayer.hpp"
#include "engine/Ui.hpp"
#include "game/ads/AdManager.hpp"
#include "game/frontend/ClosePopup.hpp"
#include "game/subtitles/Velmora_SubtitleClip.hpp"
#include "game/subtitles/Velmora_SubtitleTrack.hpp"
#include "scenes/UiBuilders.hpp"
#include "scenes/menu/MenuParts.hpp"

namespace scenes::menu {

namespace {

std::shared_ptr<engine::Sequence> intro_sequence(std::shared_ptr<game::Velmora_SubtitleTrack>& track) {
    struct Line {
        double start, duration, blend_in, blend_out;
        const char* text;
    };
    // The second and third lines cross-fade into the one before.
    const Line lines[] = {
        {0.0, 3.0, 0.5, 0.5, "Welcome to Brisko City."},
        {2.5, 3.5, 0.5, 0.5, "Pick a character, earn coins, and hit the streets."},
        {5.5, 3.0, 0.5, 0.5, "Tap Play when you are ready."},
    };
    track = std::make_shared<game::Velmora_SubtitleTrack>();
    track->name = "Subtitles";
    for (const Line& l : lines) {
        auto clip = std::make_shared<game::Velmora_SubtitleClip>();
        clip->start = l.start;
        clip->duration = l.duration;
        clip->blend_in = l.blend_in;
        clip->blend_out = l.blend_out;
        clip->subtitleText = l.text;
        track->add_clip(clip);
    }
    auto sequence = std::make_shared<engine::Sequence>();
    sequence->name = "MenuIntro";
    sequence->tracks.push_back(track);
    return sequence;
}

// The intro is heard over the menu, not behind the app-open ad the arrival
// asks for: it starts once no full-screen ad covers the screen. The first
// frame's ad request is made by the menu's ad controller, so the check waits
// for that frame to end.
class IntroStart : public engine::Behaviour {
public:
    engine::Ref<engine::SequencePlayer> player{"player"};

    void start() override { start_coroutine(play_when_clear()); }

private:
    engine::Routine play_when_clear() {
        co_await engine::end_of_frame();
        while (game::AdManager::Instance && game::AdManager::Instance->Full_Screen_Ad_Showing())
            co_await engine::end_of_frame();
        player->play();
    }
};

}  // namespace

engine::GameObject& build_intro(engine::EngineServices& e, engine::GameObject& canvas) {
    engine::GameObject& intro = ui::panel(e, &canvas, "Intro");
    intro.get_component<engine::Image>()->color = engine::Color{0.0f, 0.0f, 0.0f, 0.6f};
    engine::Text& subtitle = ui::label(e, intro, "Subtitle", "");

    std::shared_ptr<game::Velmora_SubtitleTrack> track;
    auto& closer = intro.add_component<game::ClosePopup>();
    closer.Popup = &intro;
    auto& player = intro.add_component<engine::SequencePlayer>();
    player.sequence = intro_sequence(track);
    player.play_on_awake = false;
    intro.add_component<IntroStart>().player = &player;
    player.set_binding(*track, &subtitle);
    player.on_stopped.add_persistent_listener(ui::bind(closer, [](game::ClosePopup& c) { c.Close_Popup(); }));
    ui::button(e, intro, "Skip", "Skip", ui::bind(closer, [](game::ClosePopup& c) { c.Close_Popup(); }));
    return intro;
}

}  // namespace scenes::menu
