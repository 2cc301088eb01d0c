// What a blast looks and sounds like in the game's views: a burst of flame that swells, reddens
// and fades to smoke over about a second, a flash of light on the walls and floor around it, and
// a crack with a rumble. Everything here is made by the project: the flame is the soft round sprite
// of art/images/lightFalloff.png tinted, the sound is art/sounds/blast.wav (made by makeSounds.py).
// scripts/explosions.cs places one BlastExplosion where the match says a blast goes off.

// The blast's own description, so that the sound plays wherever the display data is loaded: once,
// at full volume, heard the same everywhere in the view.
datablock SFXDescription(BlastSoundDescription)
{
   volume = 1;
   isLooping = false;
   is3D = false;
};

datablock SFXProfile(BlastSound)
{
   filename = "art/sounds/blast.wav";
   description = BlastSoundDescription;
};

datablock ParticleData(BlastFlameParticle)
{
   textureName = "art/images/lightFalloff";
   lifetimeMS = 800;
   lifetimeVarianceMS = 200;
   // Hot and bright at first, then orange, then a dark smoke that fades out.
   colors[0] = "1 0.9 0.5 1";
   colors[1] = "1 0.5 0.1 0.9";
   colors[2] = "0.3 0.25 0.2 0.5";
   colors[3] = "0.1 0.1 0.1 0";
   sizes[0] = 2;
   sizes[1] = 3.5;
   sizes[2] = 4.5;
   sizes[3] = 5;
   times[0] = 0;
   times[1] = 0.3;
   times[2] = 0.7;
   times[3] = 1;
   dragCoefficient = 3;
   gravityCoefficient = -0.3;
   spinRandomMin = -90;
   spinRandomMax = 90;
};

datablock ParticleEmitterData(BlastFlameEmitter)
{
   particles = "BlastFlameParticle";
   ejectionPeriodMS = 10;
   periodVarianceMS = 4;
   ejectionVelocity = 5;
   velocityVariance = 3;
   thetaMin = 0;
   thetaMax = 90;
   blendStyle = "ADDITIVE";
};

datablock ExplosionData(BlastExplosion)
{
   soundProfile = BlastSound;
   // The burst: its particles all at once, around the blast's point.
   particleEmitter = BlastFlameEmitter;
   particleDensity = 60;
   particleRadius = 1.5;
   lifetimeMS = 1200;
   // The flash: a warm light that shrinks to nothing as the flame dies.
   lightStartRadius = 15;
   lightEndRadius = 0;
   lightStartColor = "1 0.7 0.3";
   lightEndColor = "0.4 0.1 0";
   lightStartBrightness = 3;
   lightEndBrightness = 0;
};

// The gunshot each of the squad's guns fires with (art/sounds/shot.wav, made by makeSounds.py): the
// match names these profiles when a unit fires (scripts/explosions.cs plays them). The machine
// gun, the marksman's rifle and the shotgun sound alike.
// Played once, heard the same everywhere in the view, as the blast, and softer.
datablock SFXDescription(ShotSoundDescription : BlastSoundDescription)
{
   volume = 0.6;
};

datablock SFXProfile(vl2Audio_level_mg_fire)
{
   filename = "art/sounds/shot.wav";
   description = ShotSoundDescription;
};

datablock SFXProfile(vl2Audio_level_sniper_fire : vl2Audio_level_mg_fire) {};

datablock SFXProfile(vl2Audio_level_shotgun_fire : vl2Audio_level_mg_fire) {};

// The puff of smoke a thrown grenade leaves where it leaves the hand, made from the same sprite as
// the blast: an explosion object placed by scripts/explosions.cs. (A gun's flash, a bullet's
// sparks and the blood of a hit are particle effects, core/art/ForkResourcesUni64.)
datablock ParticleData(GrenadePuffParticle : BlastFlameParticle)
{
   lifetimeMS = 600;
   colors[0] = "0.6 0.6 0.6 0.5";
   colors[1] = "0.5 0.5 0.5 0.4";
   colors[2] = "0.4 0.4 0.4 0.2";
   colors[3] = "0.3 0.3 0.3 0";
   sizes[0] = 0.3;
   sizes[1] = 0.6;
   sizes[2] = 0.9;
   sizes[3] = 1.1;
   gravityCoefficient = -0.1;
};

datablock ParticleEmitterData(GrenadePuffEmitter : BlastFlameEmitter)
{
   particles = "GrenadePuffParticle";
   ejectionVelocity = 0.5;
   velocityVariance = 0.2;
   blendStyle = "NORMAL";
};

datablock ExplosionData(GrenadePuffExplosion)
{
   particleEmitter = GrenadePuffEmitter;
   particleDensity = 8;
   particleRadius = 0.3;
   lifetimeMS = 700;
};

// The hits, the grenade's throw and its bounce: the gunshot, much softer, under the names the match
// plays them by.
datablock SFXDescription(HitSoundDescription : BlastSoundDescription)
{
   volume = 0.25;
};

datablock SFXProfile(vl2Audio_level_bullet_hit_wall)
{
   filename = "art/sounds/shot.wav";
   description = HitSoundDescription;
};

datablock SFXProfile(vl2Audio_level_bullet_hit_human : vl2Audio_level_bullet_hit_wall) {};

datablock SFXProfile(vl2audio_level_grenade_fire : vl2Audio_level_bullet_hit_wall) {};

datablock SFXProfile(vl2audio_level_grenade_bounce : vl2Audio_level_bullet_hit_wall) {};
