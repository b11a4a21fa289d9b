/*
 * Draws three stacked charts over a shared level axis into an off-screen surface and saves it as a
 * PNG. writeDifficultyPlot first finds the scales, then calls `panel` for each chart; `panel`
 * draws the frame and gives the callback a function from value to pixel row. The result is an
 * empty string on success, else the reason for the failure. Levels must come in ascending order,
 * since the first and last entries set the axis.
 */
#include "difficulty_curve.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "platform/render/font_lookup.h"
#include "platform/render/render_text.h"

namespace {

constexpr int kWidth = 1400, kHeight = 1000;
constexpr int kLeft = 90, kRight = 30, kTop = 60, kPanelGap = 50;
constexpr int kPanels = 3;
// (1000 - 60 - 150) / 3 = 263 pixels. The gap after the last panel holds its tick numbers and the
// "level" caption.
constexpr int kPanelHeight = (kHeight - kTop - kPanelGap * kPanels) / kPanels;

struct Colour {
  Uint8 r, g, b;
};
constexpr Colour kBackground{250, 248, 240}, kInk{40, 40, 48}, kGrid{215, 212, 200};
constexpr Colour kPins{70, 110, 190}, kPulls{230, 140, 40}, kSeconds{60, 150, 90}, kShare{190, 60, 70};

// Owns the surface and the font and frees both when it goes out of scope, so the early returns of
// the plot need no clean-up.
class Canvas {
 public:
  Canvas() : m_surface(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32)) {}
  ~Canvas() {
    if (m_font) TTF_CloseFont(m_font);
    if (m_surface) SDL_FreeSurface(m_surface);
  }
  bool ok() const { return m_surface != nullptr; }
  // A font that fails to open leaves m_font null; text() then draws nothing, and the chart is
  // still written without labels.
  void openFont(const std::string& file, int size) { m_font = TTF_OpenFont(file.c_str(), size); }

  void fill(int x, int y, int w, int h, Colour c) {
    // At least one pixel each way, so a bar of value 0 still shows as a thin line on the axis.
    SDL_Rect r{x, y, std::max(w, 1), std::max(h, 1)};
    SDL_FillRect(m_surface, &r, SDL_MapRGB(m_surface->format, c.r, c.g, c.b));
  }
  /// A line of small squares: enough for axes and curves at this size.
  void line(int x0, int y0, int x1, int y1, Colour c, int thick = 2) {
    // One step per pixel of the longer side leaves no gaps: (0,0) to (10,5) takes 10 steps. The
    // minimum of 1 avoids a division by zero when both ends are the same point.
    const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
    for (int i = 0; i <= steps; ++i)
      fill(x0 + (x1 - x0) * i / steps - thick / 2, y0 + (y1 - y0) * i / steps - thick / 2, thick, thick, c);
  }
  /// Text with its left (align 0), centre (1) or right (2) at x, its top at y.
  void text(const std::string& s, int x, int y, Colour c, int align = 0) {
    if (!m_font || s.empty()) return;
    SDL_Surface* t = TTF_RenderUTF8_Blended(m_font, s.c_str(), SDL_Color{c.r, c.g, c.b, 255});
    if (!t) return;
    SDL_Rect at{x - (align == 1 ? t->w / 2 : align == 2 ? t->w : 0), y, t->w, t->h};
    SDL_BlitSurface(t, nullptr, m_surface, &at);
    SDL_FreeSurface(t);
  }
  bool save(const std::filesystem::path& png) { return IMG_SavePNG(m_surface, png.string().c_str()) == 0; }

 private:
  SDL_Surface* m_surface;
  TTF_Font* m_font = nullptr;
};

std::string fixed(double v, int decimals) {
  char b[32];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
}

}  // namespace

std::string writeDifficultyPlot(const std::vector<LevelDifficulty>& levels, const std::filesystem::path& png) {
  if (levels.empty()) return "no levels to plot";
  // Initialises SDL_ttf only when it is not running yet, and leaves it running afterwards.
  if (!TTF_WasInit() && TTF_Init() != 0) return std::string("no text: ") + TTF_GetError();
  Canvas canvas;
  if (!canvas.ok()) return std::string("no picture: ") + SDL_GetError();
  canvas.openFont(findFontFile(TextCache::kFontFamily, false, TextCache::kRegularFontPath), 15);
  canvas.fill(0, 0, kWidth, kHeight, kBackground);

  // At least two slots, so a single level still gets an axis with some length.
  const int first = levels.front().level, last = std::max(levels.back().level, first + 1);
  const int plotWidth = kWidth - kLeft - kRight;
  // The centre of a level's slot. For levels 1 to 20 a slot is 1280 / 20 = 64 pixels wide, so
  // level 1 sits at 90 + 32 = 122.
  auto xOf = [&](double level) {
    return kLeft + static_cast<int>(std::lround((level - first + 0.5) * plotWidth / (last - first + 1)));
  };
  const int slot = std::max(2, plotWidth / (last - first + 1));

  canvas.text("Difficulty by level: " + std::to_string(levels.size()) + " levels, " +
                  std::to_string(first) + " to " + std::to_string(levels.back().level),
              kWidth / 2, 18, kInk, 1);

  // One panel: its frame, grid, axis numbers and title; the value's y is handed to `draw`.
  auto panel = [&](int index, const std::string& title, double top,
                   const std::function<void(const std::function<int(double)>&)>& draw) {
    const int y0 = kTop + index * (kPanelHeight + kPanelGap), y1 = y0 + kPanelHeight;
    // Rows grow downwards: 0 maps to the bottom line y1 and `top` to y0. Values are captured by
    // copy.
    auto yOf = [=](double v) { return y1 - static_cast<int>(std::lround(v / top * kPanelHeight)); };
    for (int g = 0; g <= 4; ++g) {
      const double v = top * g / 4;
      canvas.line(kLeft, yOf(v), kWidth - kRight, yOf(v), kGrid, 1);
      // Whole numbers when the four grid steps are whole (top 100 gives 25, 50, 75), else one
      // decimal (top 6 gives 1.5).
      canvas.text(fixed(v, std::fmod(top, 4) == 0 ? 0 : 1), kLeft - 8, yOf(v) - 9, kInk, 2);
    }
    canvas.line(kLeft, y0, kLeft, y1, kInk);
    canvas.line(kLeft, y1, kWidth - kRight, y1, kInk);
    canvas.text(title, kLeft + 8, y0 - 22, kInk);
    for (int l = first; l <= last; ++l)
      if (l == first || l % 10 == 0 || l == last) {
        canvas.line(xOf(l), y1, xOf(l), y1 + 5, kInk, 1);
        canvas.text(std::to_string(l), xOf(l), y1 + 6, kInk, 1);
      }
    draw(yOf);
  };

  // Starting at 1 keeps the scales above zero, since yOf divides by them.
  double mostPins = 1, mostSeconds = 1;
  for (auto& l : levels) {
    mostPins = std::max({mostPins, static_cast<double>(l.pins), static_cast<double>(l.pulls)});
    mostSeconds = std::max(mostSeconds, l.winSeconds);
  }
  mostPins = std::ceil(mostPins);
  // Rounded up to a multiple of 4 so the grid labels are whole seconds: 13.2 becomes 16.
  mostSeconds = std::ceil(mostSeconds / 4) * 4;

  panel(0, "pins (blue) and pulls of the solution (orange)", mostPins, [&](auto yOf) {
    for (auto& l : levels) {
      // The two bars meet at the slot's centre, pins on the left and pulls on the right; a
      // 64-pixel slot gives 31 pixels each.
      const int x = xOf(l.level), w = std::max(1, slot / 2 - 1);
      canvas.fill(x - w, yOf(static_cast<double>(l.pins)), w, yOf(0) - yOf(static_cast<double>(l.pins)), kPins);
      canvas.fill(x, yOf(static_cast<double>(l.pulls)), w, yOf(0) - yOf(static_cast<double>(l.pulls)), kPulls);
    }
  });
  panel(1, "seconds from the level's start to the solution's win", mostSeconds, [&](auto yOf) {
    const LevelDifficulty* previous = nullptr;
    for (auto& l : levels) {
      // A negative time means there is no win to plot; forgetting the previous point breaks the
      // curve here.
      if (l.winSeconds < 0) {
        previous = nullptr;
        continue;
      }
      // Only neighbouring level numbers are joined, so a level absent from the list leaves a gap
      // instead of a misleading line.
      if (previous && previous->level + 1 == l.level)
        canvas.line(xOf(previous->level), yOf(previous->winSeconds), xOf(l.level), yOf(l.winSeconds), kSeconds);
      canvas.fill(xOf(l.level) - 3, yOf(l.winSeconds) - 3, 7, 7, kSeconds);
      previous = &l;
    }
  });
  panel(2, "share of all orders of single pulls that win (%; levels without pins left out)", 100, [&](auto yOf) {
    for (auto& l : levels) {
      // Also prevents a division by zero below. With 24 orders of which 6 win, the bar stands at
      // 25.
      if (!l.orders) continue;
      const double share = 100.0 * static_cast<double>(l.winningOrders) / static_cast<double>(l.orders);
      const int w = std::max(2, slot - 2);
      canvas.fill(xOf(l.level) - w / 2, yOf(share), w, std::max(1, yOf(0) - yOf(share)), kShare);
    }
  });
  canvas.text("level", kWidth / 2, kHeight - 24, kInk, 1);
  if (!canvas.save(png)) return "cannot write '" + png.string() + "': " + SDL_GetError();
  return {};
}
