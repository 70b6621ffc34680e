#pragma once
// The external movie encoder: a program of the project's own ("png2avi")
// that turns numbered PNG frames into an AVI file. It is looked up in the
// program's own folder, then on PATH, and gets its arguments one by one,
// never through a shell.

#include <string>

// Runs the encoder on the frames that begin with firstFrame and waits for
// it: its exit code, or -1 when it could not be started.
int runMovieEncoder(const std::wstring& firstFrame, const std::wstring& aviPath, int fps);
