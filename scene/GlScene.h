#pragma once
// The whole renderable scene: the camera and the objects it draws in a
// fixed order, which is also the picking order (an object's index in
// objects is its pick name). The application owns one scene; the flight
// recorder keeps further scenes as key frames, which are full copies.
// What the objects keep class-wide (the volume's textures and slices) is
// shared by every scene and never copied.
//
// The scene's objects, in list order, are the background box, the light
// source, the clipping box, the cutting shape, the stylus and the volume;
// its overlays are the volume axes, the scale bar, the colour bar, the
// legend, the labels and the logo. The stylus is the program's one
// theStylus, listed by every scene.

#include "GlBckgrndBox.h"
#include "GlClipPlanes.h"
#include "GlCuttingShape.h"
#include "GlLabels.h"
#include "GlLegend.h"
#include "GlLightSource.h"
#include "GlLogo.h"
#include "GlScaleBar.h"
#include "GlStylus.h"
#include "GlTransFunctPreviewBar.h"
#include "GlView.h"
#include "GlVolumeAxes.h"
#include "GlVolume.h"
#include "LightingContext.h"
#include "LightingSettings.h"
#include "WinGeometry.h"

#include <memory>
#include <utility>
#include <vector>

// What the current mouse drag or overlay interaction does; 0 none.
using SceneInteractionState = int;
// The phase of an overlay interaction, read by the render context.
using OverLayInteractionState = int;

class GlScene {
public:
    // With a new cutting shape of that type (0 box).
    explicit GlScene(int cuttingShapeType);
    // Copies every member, the cutting shape as a clone, and leaves the
    // copy's objects pointing at the copy. Ends any mouse interaction: a
    // part drag under way is ended on the application's scene, and no
    // object of either scene is left selected.
    GlScene(const GlScene& other);
    GlScene& operator=(const GlScene& other);
    ~GlScene() = default;

    // Fills objects and overlays in drawing order and points each at this
    // scene.
    void rebuildObjectLists();

    GlView& getView() { return view; }
    const GlView& getView() const { return view; }
    LightingSettings& getLightingSettings() { return lightingSettings; }
    const LightingSettings& getLightingSettings() const { return lightingSettings; }
    GlLightSource& getLightSource() { return lightSource; }
    const GlLightSource& getLightSource() const { return lightSource; }
    GlVolume& getVolume() { return volume; }
    const GlVolume& getVolume() const { return volume; }
    GlBckgrndBox& getBckgrndBox() { return bckgrndBox; }
    GlClipPlanes& getClipPlanes() { return clipPlanes; }
    const GlClipPlanes& getClipPlanes() const { return clipPlanes; }
    GlCuttingShape* getCuttingShape() { return cuttingShape.get(); }
    const GlCuttingShape* getCuttingShape() const { return cuttingShape.get(); }
    GlStylus* getStylus() { return &theStylus; }
    GlVolumeAxes& getVolumeAxes() { return volumeAxes; }
    GlScaleBar& getScaleBar() { return scaleBar; }
    const GlScaleBar& getScaleBar() const { return scaleBar; }
    GlTransFunctPreviewBar& getTransFunctPreviewBar() { return transFunctPreviewBar; }
    GlLegend& getLegend() { return legend; }
    GlLabels& getLabels() { return labels; }
    const GlLabels& getLabels() const { return labels; }
    GlLogo& getLogo() { return logo; }
    // Replaces the cutting shape by one of that type, which takes over the
    // old shape's extents; nothing when the type is the current one.
    void setCuttingShapeType(int type);
    const std::vector<GlObject*>& getObjects() const { return objects; }
    const std::vector<GlObject*>& getOverlays() const { return overlays; }

    // Releases the OpenGL resources every scene shares.
    static void releaseGlResources();

    // Start-up visibility: blending mode 0.
    void setInitialVisibility();
    void resetCamera();
    void resetObject();
    void resetLight() { lightSource.reset(); }
    // The volume's illumination mode with copies of the lighting settings
    // and the light that belong to no scene.
    LightingContext getLightingContext() const;
    // Takes over the context's mode, settings and light.
    void setLightingContext(const LightingContext& context);
    // Hides every object and overlay; the logo stays unless the command line
    // hides it.
    void hideAll();
    // Nothing for an empty size.
    void resize(int width, int height);
    // The scene pass: clear, then one eye or two anaglyph eyes.
    void render();
    void renderOverlays();
    // The render context's hooks while an overlay is moved or edited: hide
    // (false) or show again (true) the overlay the interaction targets, and
    // draw it alone.
    void showTargetOverlayInteraction(bool show);
    void renderTargetOverlayInteraction();
    static bool isInSelectMode();
    // The object index and part under a window point (y downward), or
    // (-1, -1); the hit nearest to the eye wins, the earlier object on a tie.
    std::pair<int, int> pick(CPoint point);
    // Key-frame interpolation toward target; before and after are the
    // neighbouring keys (null when not smooth).
    void interpolate(const GlScene& target, float t, bool smooth, const GlScene* before, const GlScene* after);

    // Starts what the render view's action code asks for and writes the
    // resulting interaction state back into it; 0 means no drag.
    void onMouseDown(int& actionCode, CPoint point, CSize viewport);
    void onMouseMove(CPoint point, CSize viewport);
    void onMouseUp(CPoint point);
    // The transfer-function editor's range drag: the colour bar is redrawn
    // alone over the stored scene image while it runs.
    static void startTransFunctRangeInteraction();
    static void endOverlayInteraction();
    // The labels page's in-place edit: the first call starts it, later ones
    // change the text of the label being edited; the label is redrawn alone
    // over the stored scene image meanwhile.
    void editLabelText(int labelIdx, const std::wstring& text);
    void endLabelEdit();
    // Moves by the user's fixed steps: target 0 is the interaction mode's
    // object, 1 the clipping box, 2 the cutting shape.
    void onKeyCommand(int key, int target);

    static SceneInteractionState getOperation() { return operation; }
    static void setOperation(SceneInteractionState op) { operation = op; }
    static OverLayInteractionState getOverLayInteractionState() { return overLayInteractionState; }
    static void setOverLayInteractionState(OverLayInteractionState state) { overLayInteractionState = state; }
    static int getSelectedObjectIdx() { return selectedObjectIdx; }
    static void setSelectedObjectIdx(int idx) { selectedObjectIdx = idx; }

    // The archive form, defined in SceneArchive.h.
    template <class Archive>
    void serialize(Archive& archive, const unsigned int version);
    template <class Archive>
    void save(Archive& archive, const unsigned int version) const;
    template <class Archive>
    void load(Archive& archive, const unsigned int version);

private:
    CBallController* ballOf(SceneInteractionState state);
    // Starts the drag of the overlay under the point; false when none is.
    bool startOverlayInteraction(CPoint point);
    // The object moved by a translation state, or null for the camera.
    GlObject* translatedBy(SceneInteractionState state);
    void copyMembers(const GlScene& other);
    // Ends a part drag under way and clears the interaction state, the
    // overlay phase included.
    static void endInteraction();
    void setClearColor();
    void renderEye(float yaw);

    GlView view;
    LightingSettings lightingSettings;
    GlLightSource lightSource;
    GlVolume volume;
    GlBckgrndBox bckgrndBox;
    GlClipPlanes clipPlanes;
    std::unique_ptr<GlCuttingShape> cuttingShape;
    GlVolumeAxes volumeAxes;
    GlScaleBar scaleBar;
    GlTransFunctPreviewBar transFunctPreviewBar;
    GlLegend legend;
    GlLabels labels;
    GlLogo logo;
    std::vector<GlObject*> objects;
    std::vector<GlObject*> overlays;

    static SceneInteractionState operation;
    static OverLayInteractionState overLayInteractionState;
    static int selectedObjectIdx;
};
