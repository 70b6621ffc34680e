#pragma once
// What the flight recorder and its dialog share: the command and event
// codes, the movie kinds, and the data part of the recorder that the
// dialog keeps a copy of and sends with every command.

#include "WinTypes.h"

#include <string>

enum FlightRecorderCommand {
    ApplySettings = 0,
    Notify = 1,
    AddKeyFrame = 2,
    ReplaceKeyFrame = 3,
    DeleteKeyFrame = 4,
    ClearAll = 5,
    SaveStoryboard = 6,
    LoadStoryboard = 7,
    GoToKeyFrame = 8,
    PreviousKeyFrame = 9,
    NextKeyFrame = 10,
    CycleBackward = 11,
    CycleForward = 12,
    Play = 13,
    Stop = 15,
    CreateMovie = 16,
};

enum FlightRecorderEvent {
    StateChanged = 0,
    ProgressChanged = 1,
    PumpMessages = 2,
    PlaybackEnded = 3,
    MovieEnded = 4,
};

enum MovieType {
    BmpSeries = 0,
    JpgSeries = 1,
    PngSeries = 2,
    Avi = 3,
    AviExternalEncoder = 4,
};

// The part of the recorder that the dialog copies and every command carries.
struct FlightRecorderData {
    int currentKeyFrame = 0;
    int nrKeyFrames = 0;
    float progress = 0.0f;
    int loop = 0;
    int nrInterpolFrames = 2;
    int fadeIn = 0;
    int nrFramesFadeIn = 5;
    int fadeInFromColor = 0;
    COLORREF colorFadeIn = 0;
    int fadeOut = 0;
    int nrFramesFadeOut = 5;
    int fadeOutToColor = 0;
    COLORREF colorFadeOut = 0;
    int smoothAnimation = 1;
    int suppressClippingBox = 0;
    int suppressCuttingShape = 0;
    std::wstring fileName;
    int movieType = BmpSeries;
};

// Frames of an animation through nrKeyFrames key frames with
// nrInterpolFrames in-between frames between each neighbouring pair.
inline int flightRecorderNrFrames(int nrKeyFrames, int nrInterpolFrames)
{
    return (nrKeyFrames - 1) * (nrInterpolFrames + 1) + 1;
}
