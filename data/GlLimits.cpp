/*
 * Keeps the installed provider in one file-local pointer that install overwrites and installed
 * reads.
 */
#include "GlLimits.h"

namespace {

const GlLimits* g_installed = nullptr;

} // namespace

const GlLimits* GlLimits::installed() { return g_installed; }

void GlLimits::install(const GlLimits* limits) { g_installed = limits; }
