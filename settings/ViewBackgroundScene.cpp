/*
 * Keeps one file-scope scene pointer, which install overwrites and installed returns.
 */
#include "ViewBackgroundScene.h"

namespace {

ViewBackgroundScene* g_installed = nullptr;

} // namespace

ViewBackgroundScene* ViewBackgroundScene::installed() { return g_installed; }

void ViewBackgroundScene::install(ViewBackgroundScene* scene) { g_installed = scene; }
