#pragma once

namespace zelvano {

// Prepares a program that renders without a display (the tests, the screenshots, the soak run):
// the offscreen platform unless another is asked for, a private runtime folder where the session
// has none, and no notice for each window the offscreen platform cannot pass size hints on for.
// Call before the application object is made.
void prepareOffscreenPlatform();

} // namespace zelvano
