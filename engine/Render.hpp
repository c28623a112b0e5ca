#pragma once

// Everything that used to live here, while its users move to the headers they use.
#include "engine/Animator.hpp"
#include "engine/Audio.hpp"
#include "engine/Camera.hpp"
#include "engine/Material.hpp"
#include "engine/Navigation.hpp"
#include "engine/Particles.hpp"
#include "engine/Renderer.hpp"
#include "engine/Ui.hpp"
