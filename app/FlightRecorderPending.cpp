// Placeholders for the flight recorder's operations while they are being
// built; each moves to its own file when it is written.
#include "FlightRecorder.h"

void FlightRecorder::saveStoryboard(const std::wstring&) {}
void FlightRecorder::loadStoryboard(const std::wstring&) {}
