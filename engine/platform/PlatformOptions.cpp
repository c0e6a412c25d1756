/*
 * Fills in a missing screenshot frame; zero counts as missing, like -1.
 */
#include "engine/platform/PlatformOptions.h"

namespace eng {

void PlatformOptions::ResolveScreenshotFrame(int runFrames) {
    if (screenshotPath.empty() || screenshotFrame > 0) return;
    screenshotFrame = runFrames > 0 ? runFrames : 60;
}

} // namespace eng
