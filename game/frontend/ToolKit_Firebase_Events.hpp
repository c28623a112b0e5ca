#pragma once

#include <string_view>

#include "engine/Behaviour.hpp"

namespace game {

// The screens a template screen can report, numbered as the scene data holds them.
enum class Events {
    SplashScreen,
    MenuScreen,
    GarageScreen,
    CharacterSelectionScreen,
    SettingScreen,
    ExitScreen,
    ShopScreen,
    LevelScreen,
    PauseScreen,
    GameplayScreen,
    GameOverScreen,
    GameCompleteScreen,
    ModeScreen,
    WeatherScreen,
    EnviormentScreen,
    DifficulityScreen,
};

// The analytics event name of a screen; empty for a value outside the enumeration.
std::string_view ScreenEventName(Events screen);

// Reports its screen to analytics every time its object is switched on. A
// report made before analytics is ready is dropped, not queued.
class ToolKit_Firebase_Events : public engine::Behaviour {
public:
    Events FirebaseEvents = Events::SplashScreen;

    void on_enable() override;
};

}  // namespace game
