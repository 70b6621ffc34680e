#pragma once
// The flight recorder's storyboard file: an XML archive whose root element
// "storyboard" holds the key frames, each a whole scene with the states of
// its channels. Key frames of the two older layouts are read too: version
// 1 took every channel's cutting mode from the scene's cutting shape, and
// version 0 held one transfer function for the one channel there was.

#include "FlightRecStoryboard.h"

#include <istream>
#include <ostream>

// Writes the storyboard as a whole archive; throws what the stream or the
// archive library throws.
void writeStoryboard(std::ostream& out, const FlightRecStoryboard& storyboard);

// Reads a whole archive into storyboard, which changes only when every key
// frame was read. Throws the archive library's exceptions for a damaged or
// truncated file and std::runtime_error for contents the program cannot
// use (a key frame of an unknown version among them).
void readStoryboard(std::istream& in, FlightRecStoryboard& storyboard);
