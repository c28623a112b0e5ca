#pragma once

#include <string>

namespace game {

// What a screen report asks of analytics: one event, with no parameters, by
// name. The analytics behaviour implements it and sits on the ad facade's
// object, which outlives every scene; ToolKit_Firebase_Events finds it there
// once the facade says analytics is ready (`AdManager::firebaseLoaded`).
class ScreenAnalytics {
public:
    virtual void Log_Screen_Event(const std::string& event_name) = 0;

protected:
    ScreenAnalytics() = default;
    ScreenAnalytics(const ScreenAnalytics&) = default;
    ~ScreenAnalytics() = default;
};

}  // namespace game
