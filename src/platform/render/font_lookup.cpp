/*
 * Asks fontconfig for the file that best fits a family and weight, and returns the caller's
 * fallback when no file comes out of it.
 */
#include "platform/render/font_lookup.h"

#ifdef PINFALL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

std::string findFontFile(const std::string& family, bool bold, const std::string& fallback) {
#ifndef PINFALL_HAVE_FONTCONFIG
  // The browser build carries its fonts at their Debian paths.
  (void)family;
  (void)bold;
  return fallback;
#else
  // A configuration owned by this call, so it is destroyed below along with the pattern.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return fallback;
  std::string found;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  // FcFontMatch expects a pattern that has been through both substitutions, the configuration's
  // rules first and the defaults after them.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
    FcChar8* file = nullptr;
    // The string belongs to `match`, so it is copied into `found` before the pattern is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      found = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return found.empty() ? fallback : found;
#endif
}
