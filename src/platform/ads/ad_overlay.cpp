/*
 * Paints the ad network's current ads over a finished frame with plain SDL draw calls and SDL_ttf
 * text. drawAdOverlay picks the full-screen ad when there is one and the banners otherwise, and
 * both go down through the same small helpers for shapes and centred text. Sizes are mostly
 * fractions of the screen or of the enclosing box. The text helpers share one font cache, which
 * starts SDL_ttf on the first text drawn and gives it back in releaseAdOverlayResources or at
 * exit.
 */
#include "platform/ads/ad_overlay.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "platform/ads/ad_network.h"
#include "platform/render/render_text.h"

namespace {

// The overlay's colours (RGBA).
constexpr SDL_Color kCardColor{20, 18, 26, 242};
constexpr SDL_Color kPanelColor{44, 40, 56, 255};
constexpr SDL_Color kSkyColor{92, 156, 214, 255};
constexpr SDL_Color kSunColor{250, 204, 92, 255};
constexpr SDL_Color kHillColor{86, 150, 88, 255};
constexpr SDL_Color kActionColor{232, 140, 48, 255};
constexpr SDL_Color kTextColor{245, 240, 230, 255};
constexpr SDL_Color kMutedText{170, 164, 180, 255};
constexpr SDL_Color kCloseColor{226, 222, 232, 255};
constexpr SDL_Color kCloseCross{28, 24, 34, 255};
constexpr SDL_Color kBannerColor{36, 32, 46, 235};
constexpr SDL_Color kBannerEdge{232, 140, 48, 255};

/// Fonts by pixel size, opened on first use. The cache holds its own start of SDL_ttf, so that a
/// renderer that stops its own text (SDL_ttf counts starts and stops) never pulls the library out
/// from under these fonts; everything is closed at exit, or earlier by releaseAdOverlayResources.
struct FontCache {
  std::map<int, TTF_Font*> fonts;
  bool holdsTtf = false;
  bool missingReported = false;

  ~FontCache() { release(); }

  TTF_Font* get(int size) {
    // The library was shut down under the cache, so the pointers are dropped without
    // TTF_CloseFont, which is not valid once SDL_ttf has quit; the code below then starts the
    // library again.
    if (holdsTtf && TTF_WasInit() == 0) {  // stopped more often than started elsewhere
      fonts.clear();                       // these fonts died with the library
      holdsTtf = false;
    }
    if (!holdsTtf) {
      if (TTF_Init() != 0) return nullptr;
      holdsTtf = true;
    }
    size = std::max(size, 6);
    auto it = fonts.find(size);
    if (it != fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(TextCache::fontFiles().bold.c_str(), size);
    if (!font && !missingReported) {
      SDL_Log("ad overlay: cannot open %s: %s (drawing without text)", TextCache::fontFiles().bold.c_str(), TTF_GetError());
      missingReported = true;
    }
    // A failed open is stored as null as well, so later frames find the entry and do not go back
    // to the disk for this size until the cache is emptied.
    fonts[size] = font;
    return font;
  }

  // Fonts have to be closed before TTF_Quit, and the quit gives back just the one start taken in
  // get(). A second call finds holdsTtf false and has nothing to close, so the destructor may
  // follow an earlier release; get() can also fill the cache again afterwards.
  void release() {
    if (holdsTtf && TTF_WasInit() != 0) {
      for (auto& [size, font] : fonts)
        if (font) TTF_CloseFont(font);
      TTF_Quit();
    }
    fonts.clear();
    holdsTtf = false;
  }
};

FontCache& fontCache() {
  static FontCache cache;
  return cache;
}

SDL_Rect toSdl(const Rect& r) {
  return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
          static_cast<int>(std::lround(r.w)), static_cast<int>(std::lround(r.h))};
}

void setColor(SDL_Renderer* r, SDL_Color c) { SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a); }

void fillRect(SDL_Renderer* r, const SDL_Rect& rect, SDL_Color c) {
  setColor(r, c);
  SDL_RenderFillRect(r, &rect);
}

/// A rectangle with rounded corners, drawn in horizontal spans.
void fillRounded(SDL_Renderer* r, const SDL_Rect& rect, int radius, SDL_Color c) {
  setColor(r, c);
  radius = std::clamp(radius, 0, std::min(rect.w, rect.h) / 2);
  for (int row = 0; row < rect.h; ++row) {
    int inset = 0;
    // dy counts rows into a curve from its inner end, and 0 means a straight row. With height 40
    // and radius 10, rows 0 and 39 both get dy 10, and row 9 gets dy 1.
    int dy = row < radius ? radius - row : (row >= rect.h - radius ? row - (rect.h - radius) + 1 : 0);
    // Circle equation taken at the middle of the row, hence the 0.5. For radius 10, dy 10 gives an
    // inset of 10 - 3 = 7 pixels and dy 1 gives 10 - 9 = 1.
    if (dy > 0) inset = radius - static_cast<int>(std::sqrt(static_cast<double>(radius * radius - (dy - 0.5) * (dy - 0.5))));
    SDL_RenderDrawLine(r, rect.x + inset, rect.y + row, rect.x + rect.w - 1 - inset, rect.y + row);
  }
}

void fillCircle(SDL_Renderer* r, int cx, int cy, int radius, SDL_Color c) {
  setColor(r, c);
  for (int dy = -radius; dy <= radius; ++dy) {
    int half = static_cast<int>(std::sqrt(static_cast<double>(radius * radius - dy * dy)));
    SDL_RenderDrawLine(r, cx - half, cy + dy, cx + half, cy + dy);
  }
}

/// A line `thickness` pixels wide (the close button's cross).
void thickLine(SDL_Renderer* r, int x0, int y0, int x1, int y1, int thickness, SDL_Color c) {
  setColor(r, c);
  for (int o = -thickness / 2; o <= thickness / 2; ++o) {
    SDL_RenderDrawLine(r, x0 + o, y0, x1 + o, y1);
    SDL_RenderDrawLine(r, x0, y0 + o, x1, y1 + o);
  }
}

/// The largest size up to `size` at which `text` is at most `maxWidth` pixels wide (0: any width).
int fittedSize(const std::string& text, int size, int maxWidth) {
  // Each step cuts the size by a tenth, rounded down: 24, 21, 18, 16 and so on. The loop ends at 8
  // without measuring it, so 8 is the floor however long the text is. A missing font or a failed
  // measurement keeps the size reached so far.
  for (int w = 0, h = 0; maxWidth > 0 && size > 8; size = size * 9 / 10) {
    TTF_Font* font = fontCache().get(size);
    if (!font || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0 || w <= maxWidth) break;
  }
  return size;
}

/// Text centred on `cx` with its top at `y`, shrunk to at most `maxWidth` pixels wide (0: any
/// width); returns the height drawn (0 without a font).
int drawText(SDL_Renderer* r, const std::string& text, int size, SDL_Color c, int cx, int y, int maxWidth = 0) {
  size = fittedSize(text, size, maxWidth);
  TTF_Font* font = fontCache().get(size);
  if (!font || text.empty()) return 0;
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), c);
  if (!surface) return 0;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(r, surface);
  SDL_Rect dst{cx - surface->w / 2, y, surface->w, surface->h};
  if (texture) {
    SDL_RenderCopy(r, texture, nullptr, &dst);
    SDL_DestroyTexture(texture);
  }
  SDL_FreeSurface(surface);
  return dst.h;
}

void drawBanner(SDL_Renderer* r, const BannerView& banner, Vec2 screen) {
  SDL_Rect rect = toSdl(adBannerRect(screen, banner.size(), banner.position()));
  fillRect(r, rect, kBannerColor);
  // The accent strip lies on the side facing the game: on top of a bottom banner, otherwise along
  // the lower edge.
  SDL_Rect edge{rect.x, banner.position() == AdPosition::Bottom ? rect.y : rect.y + rect.h - 2, rect.w, 2};
  fillRect(r, edge, kBannerEdge);
  int text = std::max(10, rect.h / 4);
  bool test = !banner.lastRequest().testDevices.empty();
  drawText(r, test ? "Test Ad  \xC2\xB7  Lantern & Rope Outfitters" : "Ad  \xC2\xB7  Lantern & Rope Outfitters",
           text, kTextColor, rect.x + rect.w / 2, rect.y + rect.h / 2 - text * 2 / 3, rect.w - rect.h / 2);
}

/// The made-up advertisement in the middle of the card.
void drawAdBody(SDL_Renderer* r, const SDL_Rect& panel, bool rewarded) {
  fillRounded(r, panel, panel.w / 14, kPanelColor);
  SDL_Rect picture{panel.x + panel.w / 12, panel.y + panel.w / 12, panel.w - panel.w / 6, panel.h / 2};
  fillRect(r, picture, kSkyColor);
  fillCircle(r, picture.x + picture.w * 3 / 4, picture.y + picture.h / 3, picture.h / 7, kSunColor);
  for (int i = 0; i < 3; ++i)  // three hills along the bottom of the picture
    for (int dy = 0; dy < picture.h / 3; ++dy) {
      int cx = picture.x + picture.w * (1 + 2 * i) / 6;
      // The half width shrinks with the square root of the height, giving a rounded top. In a
      // picture 240 wide the centres are 40, 120 and 200 and each base reaches 60 to either side,
      // so neighbours overlap. dy stays below picture.h / 3, which keeps the root's argument above
      // zero and rules out a division by zero.
      int half = static_cast<int>(picture.w / 4.0 * std::sqrt(1.0 - static_cast<double>(dy) / (picture.h / 3)));
      setColor(r, kHillColor);
      int y = picture.y + picture.h - 1 - dy;
      SDL_RenderDrawLine(r, std::max(picture.x, cx - half), y, std::min(picture.x + picture.w - 1, cx + half), y);
    }
  int cx = panel.x + panel.w / 2;
  int y = picture.y + picture.h + panel.h / 24;
  int big = std::max(12, panel.w / 13);
  int inner = panel.w - panel.w / 8;
  y += drawText(r, "Lantern & Rope Outfitters", big, kTextColor, cx, y, inner) + big / 3;
  y += drawText(r, "Gear for every cave you dare to enter", big * 2 / 3, kMutedText, cx, y, inner);
  SDL_Rect action{panel.x + panel.w / 4, panel.y + panel.h - panel.h / 6, panel.w / 2, panel.h / 9};
  fillRounded(r, action, action.h / 2, kActionColor);
  const char* cta = rewarded ? "Watch to the end" : "Learn more";
  // Fitted here and not inside drawText because the vertical centring needs the final size; label
  // * 4 / 3 stands in for the height of the text line.
  int label = fittedSize(cta, std::max(10, action.h / 2), action.w - action.h / 2);
  drawText(r, cta, label, kTextColor, action.x + action.w / 2, action.y + (action.h - label * 4 / 3) / 2);
}

void drawFullScreen(SDL_Renderer* r, AdNetwork& ads, const Ad& ad, Vec2 screen) {
  AdOverlayLayout layout = adOverlayLayout(screen);
  fillRect(r, toSdl(layout.card), kCardColor);

  int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
  int title = std::max(12, w / 20);
  bool test = !ad.lastRequest().testDevices.empty();
  bool rewarded = ad.kind() == AdKind::Rewarded;
  std::string heading = std::string(test ? "Test " : "") + (rewarded ? "Rewarded video" : "Advertisement");
  // The heading is centred, so its right half may reach only as far as the close button. With w
  // 400 and the button at x 340 the limit is 680 - 400 - 20 = 260, which puts the right end of the
  // text at 330.
  drawText(r, heading, title, kTextColor, w / 2, static_cast<int>(layout.closeButton.y),
           static_cast<int>(layout.closeButton.x) * 2 - w - w / 20);

  SDL_Rect panel{w / 10, h / 6, w - w / 5, h / 2 + h / 10};
  drawAdBody(r, panel, rewarded);

  if (rewarded) {
    double left = ads.rewardSecondsLeft();
    // Rounded up, so 0.2 seconds left still reads 1 s and the count does not show 0 before the
    // reward is earned.
    std::string line = left > 0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s"
                                : "Reward earned! Close to go on";
    drawText(r, line, title, left > 0 ? kSunColor : kHillColor, w / 2, panel.y + panel.h + title);
    if (left > 0)
      drawText(r, "Closing now gives no reward", title * 2 / 3, kMutedText, w / 2, panel.y + panel.h + title * 3);
  }

  SDL_Rect close = toSdl(layout.closeButton);
  fillCircle(r, close.x + close.w / 2, close.y + close.h / 2, close.w / 2, kCloseColor);
  int inset = close.w * 3 / 10;
  int thick = std::max(2, close.w / 12);
  thickLine(r, close.x + inset, close.y + inset, close.x + close.w - inset, close.y + close.h - inset, thick, kCloseCross);
  thickLine(r, close.x + close.w - inset, close.y + inset, close.x + inset, close.y + close.h - inset, thick, kCloseCross);
}

}  // namespace

void drawAdOverlay(SDL_Renderer* renderer, AdNetwork& ads, int width, int height) {
  if (!renderer || width <= 0 || height <= 0) return;
  Vec2 screen{static_cast<float>(width), static_cast<float>(height)};
  // Blending is needed for the translucent card and banner colours; the renderer's own mode is put
  // back at the end so that an ad does not change how the game draws.
  SDL_BlendMode oldBlend;
  SDL_GetRenderDrawBlendMode(renderer, &oldBlend);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  if (const Ad* ad = ads.showing()) {
    drawFullScreen(renderer, ads, *ad, screen);  // covers the banners too
  } else {
    for (const BannerView* banner : ads.visibleBanners()) drawBanner(renderer, *banner, screen);
  }
  SDL_SetRenderDrawBlendMode(renderer, oldBlend);
}

// Text drawn after this call starts SDL_ttf and opens the fonts again, so it belongs after the
// last frame.
void releaseAdOverlayResources() { fontCache().release(); }
