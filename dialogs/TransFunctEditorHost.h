#pragma once
// What the transfer-function editor needs of the application: the channels
// it edits, the blending mode, the settings it keeps its folder in, the
// dataset's name, and the renderer and colour-bar reactions to its drags.
// The main frame implements it; tests give a fake.

#include <string>

class UserSettings;
class VolChannelMngr;

class TransFunctEditorHost {
public:
    virtual VolChannelMngr& getVolChannelMngr() = 0;
    // 0 volume rendering, 1 attenuation, 2 MIP, 3 MinIP.
    virtual int getBlendMode() const = 0;
    virtual UserSettings& getUserSettings() = 0;
    virtual std::wstring getDatasetName() const = 0;

    // A knot is pressed and dragged, then released: the renderer treats the
    // drag as an interaction (and may lower its quality meanwhile).
    virtual void curveDragStarted() = 0;
    virtual void curveDragEnded() = 0;

    // The editor range changes while a slider is dragged, the drag ended, or
    // the range was reset. The colour bar that follows the range redraws.
    virtual void rangeChanging() = 0;
    virtual void rangeChangeEnded() = 0;
    virtual void rangeReset() = 0;

protected:
    TransFunctEditorHost() = default;
    TransFunctEditorHost(const TransFunctEditorHost&) = default;
    TransFunctEditorHost& operator=(const TransFunctEditorHost&) = default;
    ~TransFunctEditorHost() = default;
};
