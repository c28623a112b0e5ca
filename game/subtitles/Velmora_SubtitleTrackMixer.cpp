/*
 * Each frame, scans the inputs in order and writes one text and one alpha to the bound label.
 */
#include "game/subtitles/Velmora_SubtitleTrackMixer.hpp"

#include <string>

#include "engine/Ui.hpp"
#include "game/subtitles/Velmora_SubtitleBehaviour.hpp"

namespace game {

void Velmora_SubtitleTrackMixer::process_frame(const engine::FrameInfo& /*info*/, engine::Component* bound) {
    auto* label = dynamic_cast<engine::Text*>(bound);
    if (!label) return;
    std::string text;
    float alpha = 0.0f;
    for (int i = 0; i < input_count(); ++i) {
        const float w = input_weight(i);
        // Written as a negation so that a NaN weight is skipped too.
        if (!(w > 0.0f)) continue;
        if (const auto* clip = input_as<Velmora_SubtitleBehaviour>(i)) {
            text = clip->subtitleText;
            // Weights 0.7 and 0.3 on inputs 0 and 1 give input 1's text at alpha 0.3.
            alpha = w;
        }
    }
    label->text = std::move(text);
    label->color = engine::Color{1.0f, 1.0f, 1.0f, alpha};
}

}  // namespace game
