// Text for the user interface: DejaVu Sans Bold through SDL2_ttf, with a dark outline. The font
// files are found through fontconfig; the Debian paths below stand in when it finds none.
// Rendered lines are cached as textures (by text, pixel size and colours) and dropped when unused.
#pragma once
#include <map>
#include <string>
#include <tuple>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/vec.h"

class TextCache {
 public:
  /// The family the game asks fontconfig for.
  static constexpr const char* kFontFamily = "DejaVu Sans";
  /// Where the bold font lies on Debian.
  static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  /// The regular weight, for texts that ask for it.
  static constexpr const char* kRegularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  explicit TextCache(SDL_Renderer* renderer);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// The font files every cache opens, looked up once (a test points them at a missing file to
  /// see the stand-in).
  struct FontFiles {
    std::string bold;
    std::string regular;
  };
  static FontFiles& fontFiles();

  struct Line {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    /// No font could be opened: the line is drawn as `glyphs` blocks in a `w` × `h` box instead,
    /// so a missing font shows where its text would be.
    bool standIn = false;
    int glyphs = 0;
  };
  /// One line of text at `pixelSize`, filled with `color` (its alpha is applied when drawing) and
  /// ringed with `outline`. A stand-in line when the font is missing (logged once).
  Line line(const std::string& text, int pixelSize, Color color, Color outline, bool bold = true);
  /// Call once per frame: frees lines unused for a while.
  void endFrame();

 private:
  TTF_Font* font(int pixelSize, int outlinePx, bool bold);

  SDL_Renderer* m_renderer;
  bool m_ttfStarted = false;
  bool m_fontMissing = false;
  uint64_t m_frame = 0;
  std::map<std::tuple<int, int, bool>, TTF_Font*> m_fonts;
  struct Entry {
    Line line;
    uint64_t lastUsed = 0;
  };
  std::map<std::tuple<std::string, int, uint32_t, uint32_t, bool>, Entry> m_lines;
};
