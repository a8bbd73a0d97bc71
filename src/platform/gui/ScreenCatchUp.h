#pragma once
// The repaint pause: lets every window draw what it was just given before a
// long step starts. Only drawing happens in it; no click, key or timer is
// handled, so no other work can slip in between.
namespace varsen {

void ScreenCatchUp();

}  // namespace varsen
