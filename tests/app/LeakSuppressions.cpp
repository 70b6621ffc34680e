// The view picks with the software rasteriser's selection mode, whose
// buffer the driver keeps past the destruction of the context; nothing of
// ours is in that stack. (The test's environment already names the
// offscreen platform, so the suppression lives here.)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\n";
}
