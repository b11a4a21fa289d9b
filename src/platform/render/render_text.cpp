/*
 * Turns strings into textures and keeps them for later frames. line() looks up the text with its
 * size and colours, and on a miss takes faces from font(), renders the fill over the ring and
 * stores the result. The cache owns the textures it hands out: endFrame() advances the frame
 * counter and frees the stale ones, so callers ask for their line again each frame.
 */
#include "platform/render/render_text.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/render/font_lookup.h"
#include "platform/trace.h"

namespace {
/// Frames a line may stay unused before its texture is freed.
constexpr uint64_t kKeepFrames = 120;

uint8_t byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
// Alpha is left out: (1, 0.5, 0) packs to 0xFF8000.
uint32_t packRgb(Color c) {
  return (uint32_t(byte(c.r)) << 16) | (uint32_t(byte(c.g)) << 8) | uint32_t(byte(c.b));
}
}  // namespace

TextCache::FontFiles& TextCache::fontFiles() {
  static FontFiles files{findFontFile(kFontFamily, true, kFontPath),
                         findFontFile(kFontFamily, false, kRegularFontPath)};
  return files;
}

TextCache::TextCache(SDL_Renderer* renderer) : m_renderer(renderer) {
  // SDL_ttf counts its starts: every cache starts it and stops it once.
  if (TTF_Init() == 0) m_ttfStarted = true;
  else debugLog(std::string("text: SDL_ttf could not start: ") + TTF_GetError());
}

TextCache::~TextCache() {
  for (auto& [k, e] : m_lines)
    if (e.line.texture) SDL_DestroyTexture(e.line.texture);
  std::set<TTF_Font*> open;  // a stand-in face sits under two keys
  for (auto& [k, f] : m_fonts)
    if (f) open.insert(f);
  // Fonts are closed before TTF_Quit(), since SDL_ttf must still be running to close them.
  for (TTF_Font* f : open) TTF_CloseFont(f);
  if (m_ttfStarted) TTF_Quit();
}

// Each outline width has its own font object, because the outline is a setting of the opened font.
// A failed open is stored as null and not tried again for that key.
TTF_Font* TextCache::font(int pixelSize, int outlinePx, bool bold) {
  auto key = std::make_tuple(pixelSize, outlinePx, bold);
  auto it = m_fonts.find(key);
  if (it != m_fonts.end()) return it->second;
  const std::string& file = bold ? fontFiles().bold : fontFiles().regular;
  const char* path = file.c_str();
  TTF_Font* f = m_fontMissing || !m_ttfStarted ? nullptr : TTF_OpenFont(path, pixelSize);
  // The recursion goes one level deep, as the inner call asks for bold.
  if (!f && !bold) f = font(pixelSize, outlinePx, true);  // the bold face stands in
  if (!f && !m_fontMissing) {
    m_fontMissing = true;
    debugLog(std::string("text: cannot open ") + path + ": " + TTF_GetError() + " (text is drawn as blocks)");
  }
  if (f && outlinePx > 0 && TTF_GetFontOutline(f) != outlinePx) TTF_SetFontOutline(f, outlinePx);
  m_fonts[key] = f;
  return f;
}

TextCache::Line TextCache::line(const std::string& text, int pixelSize, Color color, Color outline,
                                bool bold) {
  if (text.empty()) return {};
  pixelSize = std::clamp(pixelSize, 4, 400);
  // Bit 24 marks that there is an outline, so a black ring (0x1000000) and no ring (0) get
  // different keys.
  auto key = std::make_tuple(text, pixelSize, packRgb(color), packRgb(outline) | (outline.a > 0 ? 0x1000000u : 0), bold);
  auto it = m_lines.find(key);
  if (it != m_lines.end()) {
    it->second.lastUsed = m_frame;
    return it->second.line;
  }
  Entry e;
  e.lastUsed = m_frame;
  // The ring is 8% of the size and at least one pixel: 40 gives 3, 4 gives 1.
  int outlinePx = outline.a > 0 ? std::max(1, static_cast<int>(std::lround(pixelSize * 0.08))) : 0;
  TTF_Font* fill = font(pixelSize, 0, bold);
  TTF_Font* ring = outlinePx ? font(pixelSize, outlinePx, bold) : nullptr;
  if (!fill) {
    // One block per character (UTF-8 lead bytes), each a little narrower than a letter.
    for (unsigned char ch : text) e.line.glyphs += (ch & 0xC0) != 0x80;
    e.line.standIn = true;
    e.line.h = pixelSize;
    // Five characters at 20 pixels make a box 60 wide.
    e.line.w = static_cast<int>(std::lround(e.line.glyphs * pixelSize * 0.6));
  } else {
    SDL_Color fc{byte(color.r), byte(color.g), byte(color.b), 255};
    SDL_Surface* body = TTF_RenderUTF8_Blended(fill, text.c_str(), fc);
    SDL_Surface* done = body;
    if (body && ring) {
      SDL_Color oc{byte(outline.r), byte(outline.g), byte(outline.b), 255};
      SDL_Surface* back = TTF_RenderUTF8_Blended(ring, text.c_str(), oc);
      if (back) {
        SDL_SetSurfaceBlendMode(body, SDL_BLENDMODE_BLEND);
        // The outlined picture reaches outlinePx further on every side, so the fill is shifted by
        // that much to sit centred in its ring.
        SDL_Rect at{outlinePx, outlinePx, body->w, body->h};
        SDL_BlitSurface(body, nullptr, back, &at);
        SDL_FreeSurface(body);
        done = back;
      }
    }
    if (done) {
      e.line.texture = SDL_CreateTextureFromSurface(m_renderer, done);
      e.line.w = done->w;
      e.line.h = done->h;
      if (e.line.texture) SDL_SetTextureBlendMode(e.line.texture, SDL_BLENDMODE_BLEND);
      SDL_FreeSurface(done);
    }
  }
  m_lines[key] = e;
  return e.line;
}

void TextCache::endFrame() {
  ++m_frame;
  for (auto it = m_lines.begin(); it != m_lines.end();) {
    // A line last used in frame 0 survives 120 calls and is freed by the 121st.
    if (m_frame - it->second.lastUsed > kKeepFrames) {
      if (it->second.line.texture) SDL_DestroyTexture(it->second.line.texture);
      it = m_lines.erase(it);
    } else {
      ++it;
    }
  }
}
