/*
 * Keeps two lists: every constructed provider, and a linked chain of the registered ones, which
 * the lookups walk. Initialisation can be deferred, in which case the first lookup that needs the
 * chain runs init on all constructed providers.
 */
#include "sfx/sfxProvider.h"

namespace
{
SFXProvider* gFirstProvider = nullptr;
/// Set by the sound module's start: the providers enumerate when the registry is first read.
bool gInitPending = false;

Vector<SFXProvider*>& allProviders()
{
   // Created on first call, so providers that are globals in other source files can be constructed
   // before this file's own globals.
   static Vector<SFXProvider*> list;
   return list;
}

bool isRegistered(const SFXProvider* provider)
{
   for (SFXProvider* p = gFirstProvider; p; p = p->getNextProvider())
      if (p == provider)
         return true;
   return false;
}
} // namespace

SFXProvider::SFXProvider(const String& name) : mName(name)
{
   allProviders().push_back(this);
}

SFXProvider::~SFXProvider()
{
   // Nothing may find a provider that is gone.
   allProviders().remove(this);
   // Walking the links themselves lets the head be unhooked like any other entry.
   for (SFXProvider** link = &gFirstProvider; *link; link = &(*link)->mNext)
      if (*link == this)
      {
         *link = mNext;
         break;
      }
   for (SFXDeviceInfo* info : mDeviceInfo)
      delete info;
   mDeviceInfo.clear();
}

void SFXProvider::initAllProviders()
{
   // Cleared first, so that a lookup made during an init does not start another round.
   gInitPending = false;
   // Iterates over a copy, because constructing a provider during an init would change the list.
   Vector<SFXProvider*> providers = allProviders();
   for (SFXProvider* provider : providers)
      provider->init();
}

void SFXProvider::deferInitAllProviders()
{
   gInitPending = true;
}

void SFXProvider::cancelPendingInit()
{
   gInitPending = false;
}

void SFXProvider::initPendingProviders()
{
   if (gInitPending)
      initAllProviders();
}

void SFXProvider::registerProvider(SFXProvider* provider)
{
   // A second registration of the same provider would close the list into a ring.
   if (isRegistered(provider))
      return;
   // Newest goes first: after registering A, then B, getFirstProvider returns B.
   provider->mNext = gFirstProvider;
   gFirstProvider = provider;
}

SFXProvider* SFXProvider::findProvider(const String& name)
{
   if (name.hasNoChars())
      return nullptr;
   initPendingProviders();
   for (SFXProvider* provider = gFirstProvider; provider; provider = provider->mNext)
      if (provider->mName.equalsWithMode(name, String::IgnoreCase))
         return provider;
   return nullptr;
}

SFXProvider* SFXProvider::getFirstProvider()
{
   initPendingProviders();
   return gFirstProvider;
}

SFXDeviceInfo* SFXProvider::findDeviceInfo(const String& deviceName) const
{
   for (SFXDeviceInfo* info : mDeviceInfo)
      if (info->name.equalsWithMode(deviceName, String::IgnoreCase))
         return info;
   // An empty name selects the first device; an unknown name yields null.
   if (deviceName.hasNoChars() && !mDeviceInfo.empty())
      return mDeviceInfo[0];
   return nullptr;
}
