#pragma once

// The light managers. Both exist for the whole run: the shell makes one of each at start-up and
// deletes them at shutdown. Until the lighting system arrives they are empty, and nothing asks them
// to light anything; the lighting system gives them their work and replaces this file.

class LightManager
{
public:
   virtual ~LightManager() = default;
};

/// The forward lighting path.
class BasicLightManager : public LightManager
{
};

/// The deferred lighting path.
class AdvancedLightManager : public LightManager
{
};
