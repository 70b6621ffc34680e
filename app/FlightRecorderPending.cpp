// Placeholders for the flight recorder's operations while they are being
// built; each moves to its own file when it is written.
#include "FlightRecorder.h"

void FlightRecorder::saveStoryboard(const std::wstring&) {}
void FlightRecorder::loadStoryboard(const std::wstring&) {}

#include "CAviMaker.h"
#include "MovieEncoder.h"

CAviMaker::CAviMaker() = default;
CAviMaker::~CAviMaker() = default;
int CAviMaker::Open(const std::wstring&, const BITMAPINFOHEADER&, int) { return openFileFailed; }
bool CAviMaker::AddFrame(const void*) { return false; }
void CAviMaker::Close() {}
int runMovieEncoder(const std::wstring&, const std::wstring&, int) { return -1; }
