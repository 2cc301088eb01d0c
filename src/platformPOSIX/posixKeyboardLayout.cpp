#include "platformPOSIX/posixKeyboardLayout.h"

#include "platform/input/input.h"

#ifdef VL2_HAVE_XKBCOMMON
#include "platform/platformDlibrary.h"

#include <xkbcommon/xkbcommon.h>
#endif

#include <memory>

#ifdef VL2_HAVE_XKBCOMMON
// libxkbcommon, opened when the first layout is read: a run that translates no key never loads it.
#define KORVEX_XKBCOMMON_FUNCTIONS(X)                                                                        \
   X(xkb_context_new)                                                                                        \
   X(xkb_context_unref)                                                                                      \
   X(xkb_keymap_mod_get_index)                                                                               \
   X(xkb_keymap_new_from_names)                                                                              \
   X(xkb_keymap_unref)                                                                                       \
   X(xkb_keysym_to_utf32)                                                                                    \
   X(xkb_state_key_get_level)                                                                                \
   X(xkb_state_key_get_one_sym)                                                                              \
   X(xkb_state_new)                                                                                          \
   X(xkb_state_unref)                                                                                        \
   X(xkb_state_update_mask)

namespace
{
KORVEX_LIBRARY_TABLE(XkbCommonLibrary, KORVEX_XKBCOMMON_FUNCTIONS)
KORVEX_REQUIRED_LIBRARY(XkbCommonLibrary, KORVEX_XKBCOMMON_FUNCTIONS, xkb, "libxkbcommon.so.0")

/// The Linux input key number of a keyboard scan code (0x80 marks the extended keys).
U32 evdevKeyOfScanCode(U32 scanCode)
{
   struct Extended
   {
      U8 scanCode;
      U16 evdev;
   };
   static const Extended kExtended[] = {
       {0x64, 183}, {0x65, 184}, {0x66, 185}, {0x9C, 96},  {0x9D, 97},  {0xB3, 121}, {0xB5, 98},  {0xB7, 99},
       {0xB8, 100}, {0xC5, 119}, {0xC7, 102}, {0xC8, 103}, {0xC9, 104}, {0xCB, 105}, {0xCD, 106}, {0xCF, 107},
       {0xD0, 108}, {0xD1, 109}, {0xD2, 110}, {0xD3, 111}, {0xDB, 125}, {0xDC, 126}, {0xDD, 127},
   };
   for (const Extended& key : kExtended)
      if (key.scanCode == scanCode)
         return key.evdev;
   return scanCode < 0x80 ? scanCode : 0;
}

/// The spacing character that a dead key shows, as the system's own translation reports it.
UTF16 spacingCharacterOfDeadKey(xkb_keysym_t keysym)
{
   switch (keysym)
   {
   case XKB_KEY_dead_grave:
      return '`';
   case XKB_KEY_dead_acute:
      return 0xB4;
   case XKB_KEY_dead_circumflex:
      return '^';
   case XKB_KEY_dead_tilde:
      return '~';
   case XKB_KEY_dead_macron:
      return 0xAF;
   case XKB_KEY_dead_breve:
      return 0x2D8;
   case XKB_KEY_dead_abovedot:
      return 0x2D9;
   case XKB_KEY_dead_diaeresis:
      return 0xA8;
   case XKB_KEY_dead_abovering:
      return 0xB0;
   case XKB_KEY_dead_doubleacute:
      return 0x2DD;
   case XKB_KEY_dead_caron:
      return 0x2C7;
   case XKB_KEY_dead_cedilla:
      return 0xB8;
   case XKB_KEY_dead_ogonek:
      return 0x2DB;
   default:
      return 0;
   }
}

bool isDeadKeysym(xkb_keysym_t keysym)
{
   return keysym >= XKB_KEY_dead_grave && keysym <= XKB_KEY_dead_longsolidusoverlay;
}

class XkbKeyboardLayout : public KeyboardLayout
{
public:
   XkbKeyboardLayout(xkb_context* context, xkb_keymap* keymap) : mContext(context), mKeymap(keymap)
   {
      mShift = xkb().xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
      mNumLock = xkb().xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_NUM);
      mLevelThree = xkb().xkb_keymap_mod_get_index(keymap, "Mod5");
   }
   ~XkbKeyboardLayout() override
   {
      xkb().xkb_keymap_unref(mKeymap);
      xkb().xkb_context_unref(mContext);
   }

   Translation translate(U32 keyCode, ShiftState state) const override
   {
      Translation result;
      U32 evdev = evdevKeyOfScanCode(Input::keyCodeToScanCode(U16(keyCode)));
      if (evdev == 0)
         return result;
      xkb_keycode_t key = evdev + 8;
      std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> keyState(xkb().xkb_state_new(mKeymap),
                                                                      xkb().xkb_state_unref);
      if (!keyState)
         return result;
      xkb().xkb_state_update_mask(keyState.get(), modifierMask(state), 0, maskOf(mNumLock), 0, 0, 0);
      // Ctrl and alt give a character only where the key has a third level.
      if (state == Goofy && xkb().xkb_state_key_get_level(keyState.get(), key, 0) < 2)
         return result;
      xkb_keysym_t keysym = xkb().xkb_state_key_get_one_sym(keyState.get(), key);
      if (isDeadKeysym(keysym))
      {
         result.character = spacingCharacterOfDeadKey(keysym);
         result.dead = result.character != 0;
         return result;
      }
      U32 codePoint = xkb().xkb_keysym_to_utf32(keysym);
      result.character = codePoint <= 0xFFFF ? UTF16(codePoint) : 0;
      return result;
   }

private:
   static xkb_mod_mask_t maskOf(xkb_mod_index_t index)
   {
      return index == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t(1) << index;
   }
   xkb_mod_mask_t modifierMask(ShiftState state) const
   {
      switch (state)
      {
      case Upper:
         return maskOf(mShift);
      case Goofy:
         return maskOf(mLevelThree);
      default:
         return 0;
      }
   }

   xkb_context* mContext;
   xkb_keymap* mKeymap;
   xkb_mod_index_t mShift;
   xkb_mod_index_t mNumLock;
   xkb_mod_index_t mLevelThree;
};
} // namespace
#endif

namespace Platform
{
KeyboardLayout* makeXkbKeyboardLayout(const char* layout, const char* variant)
{
#ifdef VL2_HAVE_XKBCOMMON
   xkb_context* context = xkb().xkb_context_new(XKB_CONTEXT_NO_FLAGS);
   if (!context)
      return nullptr;
   xkb_rule_names names = {};
   names.layout = layout && layout[0] ? layout : nullptr;
   names.variant = variant && variant[0] ? variant : nullptr;
   xkb_keymap* keymap = xkb().xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
   if (!keymap)
   {
      xkb().xkb_context_unref(context);
      return nullptr;
   }
   return new XkbKeyboardLayout(context, keymap);
#else
   return nullptr;
#endif
}

const KeyboardLayout* systemKeyboardLayout()
{
   static std::unique_ptr<KeyboardLayout> layout(makeXkbKeyboardLayout(nullptr, nullptr));
   return layout.get();
}
} // namespace Platform
