/*
 * Creates one skinned-mesh child for each entry of kCharacters under a shared parent on the
 * player, and lists them in that same order in the parent's ActivateSelectedCharacter, so position
 * i in its list stays roster character i.
 */
#include "scenes/gameplay/Characters.hpp"

#include <string>

#include "engine/EngineServices.hpp"
#include "engine/Renderer.hpp"
#include "game/frontend/ActivateSelectedCharacter.hpp"
#include "scenes/CharacterRoster.hpp"
#include "scenes/gameplay/GameplayScene.hpp"

namespace scenes {

void add_characters(engine::EngineServices& e, GameplayObjects& objects) {
    engine::GameObject& models = e.create("Characters", objects.player);
    auto& shown = models.add_component<game::ActivateSelectedCharacter>();
    for (std::size_t i = 0; i < kCharacters.size(); ++i) {
        engine::GameObject& model = e.create(std::string("Character") + std::to_string(i), &models);
        model.add_component<engine::Renderer>().kind = engine::RendererKind::SkinnedMesh;
        shown.characters.emplace_back(&model);
    }
}

}  // namespace scenes
