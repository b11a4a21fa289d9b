// Drawing the ad network's overlays: banners at their edge, and the full-screen card of an
// interstitial or rewarded video (title, a made-up ad, the video's countdown, the close button).
#pragma once
#include <SDL.h>

class AdNetwork;

/// Draws whatever the ad network has on screen, over the finished frame of the game. `width` and
/// `height` are the output size in pixels; the close button lies where AdNetwork::handlePointer
/// expects it (adOverlayLayout). Draws nothing when no ad is on screen.
void drawAdOverlay(SDL_Renderer* renderer, AdNetwork& ads, int width, int height);

/// Closes the fonts the overlay opened. Call it before TTF_Quit (the window loop, at exit).
void releaseAdOverlayResources();
