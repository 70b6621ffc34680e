#pragma once
// What the render context draws a frame of: the scene with its overlays and
// what the program set is generated for.

#include "ShaderOptions.h"
#include "TexBinding.h"

class VolChannelMngr;

class FrameScene {
public:
    virtual ~FrameScene() = default;

    // 0 no overlay drag, 1 the first frame of one, 2 every further frame.
    virtual int getOverLayInteractionState() const = 0;
    virtual void render() = 0;
    virtual void renderOverlays() = 0;
    // Hides (false) or shows again (true) the overlay being dragged.
    virtual void showTargetOverlayInteraction(bool show) = 0;
    virtual void renderTargetOverlayInteraction() = 0;

    virtual ShaderOptions getShaderOptions() const = 0;
    virtual const VolTexTable& getVolTexTable() const = 0;
    virtual const VolChannelMngr& getVolChannelMngr() const = 0;
};
