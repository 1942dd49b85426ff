#pragma once
#include "tools/sfxgen/Synth.h"

// One function per effect, each returning the finished (normalised, faded) samples.
// Numbered families take their number (1-based); each number has its own character.
namespace mn::sfx::recipes {

// Interface and musical cues (EffectsTones.cpp).
Buffer ButtonPush();
Buffer Grow();
Buffer Jump();
Buffer Lose();
Buffer Win();
Buffer Pickup();
Buffer MindControl();
Buffer Mutation();
Buffer BlackHole();

// Impacts, steps and weather (EffectsImpacts.cpp).
Buffer BigFootstep();
Buffer FootstepConcrete(int number);  ///< 1..4
Buffer Punch(int number);             ///< 1..3
Buffer SwordSwipe(int number);        ///< 1..4
Buffer Splash();

// Breaking and blasts (EffectsDebris.cpp).
Buffer CrateBreak();
Buffer WallBreak();
Buffer Explosion();
Buffer Meteor();
Buffer Thunder();

// Voices (EffectsVoices.cpp).
Buffer DeathMan(int number);  ///< 1..11

}  // namespace mn::sfx::recipes
