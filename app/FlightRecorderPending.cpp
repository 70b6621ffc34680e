// Placeholders for the flight recorder's operations while they are being
// built; each moves to its own file when it is written.
#include "FlightRecorder.h"

FlightRecorder::FlightRecorder() = default;
FlightRecorder::~FlightRecorder() = default;
void FlightRecorder::execute(int, const FlightRecorderData&) {}
void FlightRecorder::reset() { clearKeyFrames(); }
void FlightRecorder::notify(int) {}
void FlightRecorder::clearKeyFrames()
{
    currentKeyFrame = 0;
    nrKeyFrames = 0;
    storyboard.clear();
}
int FlightRecorder::getNrFrames() const { return 0; }
bool FlightRecorder::isKeyFrame(int) const { return false; }
int FlightRecorder::getKeyFrameIdx(int) const { return 0; }
void FlightRecorder::applyKeyFrame(bool) {}
void FlightRecorder::interpolateFrame(int) {}
void FlightRecorder::showScene(const GlScene&, bool, bool, bool) {}
int FlightRecorder::createMovie(const std::wstring&, int) { return 1; }
std::wstring FlightRecorder::makeFrameFileName(const std::wstring&, int, const std::wstring&, int) { return {}; }
