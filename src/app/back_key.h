// The back key (Escape on a desktop, the back key of a phone): what it means in each screen.
//
// It presses the button a player would press to go back, found by the operation the button
// calls, so the same rules run as for a click:
//   1. an open panel's close button (the settings, the out-of-hearts screen, the rate dialog);
//   2. else the way home: the in-level toolbar's home button, or the home button of the win or
//      fail panel while that panel has replaced the toolbar;
//   3. else, on the menu, the game asks whether to quit.
// While a full-screen advertisement covers the game it does nothing (the ad takes every input).
// Every use is a trace event "back" naming the button pressed or "ask_quit".
#pragma once
#include <functional>
#include <string>

class Engine;
class SceneObject;

enum class BackResult { PressedButton, AskQuit, Nothing };

/// The button the back key presses in the running scene now, or null.
SceneObject* backButton(Engine& engine);

/// Acts on one press of the back key (see above).
BackResult pressBack(Engine& engine);

/// Makes every release of Key::Escape act as the back key (at the tick's input step). On the
/// menu with nothing open, `askQuit` is called (the window asks the player; headless runs only
/// trace it).
void installBackKey(Engine& engine, std::function<void()> askQuit);
