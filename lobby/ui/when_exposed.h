#pragma once

#include <functional>

class QWidget;

// Runs `then` once `window` is on screen and drawn (at once, in the next turn of the event loop, when it
// already is): work that may wait, such as a dialog over it, then never holds up the window's first
// appearance.
void whenExposed(QWidget *window, std::function<void()> then);
