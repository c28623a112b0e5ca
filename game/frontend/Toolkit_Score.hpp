#pragma once

#include <cstdint>

#include "engine/Behaviour.hpp"

namespace game {

// A stored score total ("TotalScore") with add and subtract; it may go below 0.
class Toolkit_Score : public engine::Behaviour {
public:
    ~Toolkit_Score() override;

    // The most recently created score; cleared when it goes.
    static Toolkit_Score* Instance;
    std::int32_t toolKit_Total_Score = 0;  // the stored total as last read
    std::int32_t currentScore = 0;         // the total last computed

    void awake() override;
    void start() override;
    void on_destroy() override;

    void Toolkit_Score_Add_Score(int Score);
    void Toolkit_Score_Sub_Score(int Score);

private:
    void Store(std::int64_t total);
};

}  // namespace game
