/*
 * Holds the scene's objects and overlays as members and keeps two pointer lists over them, whose
 * order is both the drawing order and the pick name. Copy and assignment end any interaction, copy
 * the members, clone the cutting shape and rebuild the lists, so that a copy points only at its
 * own members. render clears the buffers and draws the objects once, or twice through red and cyan
 * colour masks in stereo; renderOverlays then draws the overlays. pick draws the pickable, visible
 * objects again in GL selection mode. The interaction state is class-wide and shared by every
 * scene.
 */
#include "GlScene.h"

#include "AppMessages.h"
#include "AppServices.h"
#include "CDravoCommandLineInfo.h"
#include "Preferences.h"
#include "ViewBackgroundSettings.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

// Class-wide: operation, overlay phase and selected index are the same for every scene, key-frame
// copies included.
SceneInteractionState GlScene::operation = 0;
OverLayInteractionState GlScene::overLayInteractionState = 0;
int GlScene::selectedObjectIdx = -1;

GlScene::GlScene(int cuttingShapeType) : cuttingShape(GlCuttingShape::create(cuttingShapeType))
{
    rebuildObjectLists();
}

GlScene::GlScene(const GlScene& other)
{
    // This runs before any member exists, and endInteraction only touches statics and the
    // application's scene.
    endInteraction();
    copyMembers(other);
    rebuildObjectLists();
}

GlScene& GlScene::operator=(const GlScene& other)
{
    endInteraction();
    // Self-assignment skips the copy but still ends the interaction and rebuilds the lists.
    if (this != &other)
        copyMembers(other);
    rebuildObjectLists();
    return *this;
}

void GlScene::endInteraction()
{
    // The drag runs on the application's scene; ending it there sends the
    // plane-drag end and unselects the part, so that neither the dragged
    // face nor the movements tool window's button stays lit once the
    // release finds no drag to end.
    if (selectedObjectIdx >= 0 && hasAppServices()) {
        // The selected index names an object of the application's scene, not of this one, so it is
        // looked up there and bounds-checked.
        const std::vector<GlObject*>& appObjects = appServices().getScene().objects;
        if (static_cast<std::size_t>(selectedObjectIdx) < appObjects.size())
            appObjects[static_cast<std::size_t>(selectedObjectIdx)]->endSelection();
    }
    operation = 0;
    selectedObjectIdx = -1;
    // With the interaction ended no overlay is its target: a phase left
    // running would have the render context ask for one on every frame,
    // and no release would end it.
    overLayInteractionState = 0;
}

void GlScene::copyMembers(const GlScene& other)
{
    view = other.view;
    // The copied view still points at other; it is pointed back at this scene.
    view.setScene(this);
    lightingSettings = other.lightingSettings;
    lightingSettings.setScene(this);
    // The background box has nothing to copy.
    volume = other.volume;
    clipPlanes = other.clipPlanes;
    // The unique_ptr cannot be copied, so the shape is cloned; a null shape stays null.
    cuttingShape = other.cuttingShape ? other.cuttingShape->clone() : nullptr;
    lightSource = other.lightSource;
    volumeAxes = other.volumeAxes;
    scaleBar = other.scaleBar;
    transFunctPreviewBar = other.transFunctPreviewBar;
    legend = other.legend;
    labels = other.labels;
    logo = other.logo;
    // A copy never continues a drag of its source.
    volume.clearSelection();
    clipPlanes.clearSelection();
    lightSource.clearSelection();
    if (cuttingShape)
        cuttingShape->clearSelection();
}

void GlScene::setCuttingShapeType(int type)
{
    // The same type keeps the current shape and its lists untouched.
    if (cuttingShape && cuttingShape->getType() == type)
        return;
    std::unique_ptr<GlCuttingShape> shape = GlCuttingShape::create(type);
    if (cuttingShape)
        cuttingShape->transferExtentsTo(*shape);
    cuttingShape = std::move(shape);
    rebuildObjectLists();
}

void GlScene::rebuildObjectLists()
{
    view.setScene(this);
    lightingSettings.setScene(this);
    // Without a cutting shape, the stylus and the volume move up one index. pick names and
    // interpolate pairing both rest on these indices.
    objects.clear();
    objects.push_back(&bckgrndBox);
    objects.push_back(&lightSource);
    objects.push_back(&clipPlanes);
    if (cuttingShape)
        objects.push_back(cuttingShape.get());
    objects.push_back(&theStylus);
    objects.push_back(&volume);
    for (GlObject* object : objects)
        object->setScene(this);

    overlays.clear();
    overlays.push_back(&volumeAxes);
    overlays.push_back(&scaleBar);
    overlays.push_back(&transFunctPreviewBar);
    overlays.push_back(&legend);
    overlays.push_back(&labels);
    overlays.push_back(&logo);
    for (GlObject* overlay : overlays)
        overlay->setScene(this);
}

void GlScene::releaseGlResources()
{
    GlBckgrndBox::releaseGlResources();
    GlClipPlanes::releaseGlResources();
    GlVolumeData::releaseGlResources();
    GlVolumeAxes::releaseGlResources();
    GlLegend::releaseGlResources();
    GlLabels::releaseGlResources();
    GlLogo::releaseGlResources();
}

void GlScene::setInitialVisibility()
{
    volume.setBlendMode(0);
    clipPlanes.setVisible(true);
    if (cuttingShape)
        cuttingShape->setVisible(false);
}

void GlScene::resetCamera()
{
    view.reset();
    postToMainWindow(UWM_CAMERA_POS_CHANGED, 0, 0);
    postToMainWindow(UWM_VIEW_ANGLE_CHANGED, 0, 0);
}

void GlScene::resetObject()
{
    volume.reset();
    clipPlanes.reset();
    if (cuttingShape)
        cuttingShape->reset();
    postToMainWindow(UWM_OBJECT_POS_CHANGED, 0, 0);
}

void GlScene::hideAll()
{
    for (GlObject* object : objects)
        object->setVisible(false);
    for (GlObject* overlay : overlays)
        overlay->setVisible(false);
    // Without application services there is no command line, and the logo is shown.
    if (!hasAppServices() || !appServices().getCommandLineInfo().hideLogo())
        logo.setVisible(true);
}

void GlScene::resize(int width, int height)
{
    // A minimised window reports a zero size; the viewport and the overlay places are left as they
    // are.
    if (width == 0 || height == 0)
        return;
    view.setViewport(width, height);
    GlScaleBar::onViewportResize(width, height);
    GlTransFunctPreviewBar::onViewportResize(width, height);
    GlLegend::onViewportResize(width, height);
    GlLabels::onViewportResize(width, height);
}

bool GlScene::isInSelectMode()
{
    GLint mode = 0;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    return mode == GL_SELECT;
}

void GlScene::setClearColor()
{
    const ViewBackgroundSettings& bg = appServices().getViewBackgroundSettings();
    if (bg.getBckgrndType() != ViewBackgroundSettings::colorFill) {
        glClearColor(0, 0, 0, 0);
        return;
    }
    const COLORREF c = bg.getBckgrndColor();
    // COLORREF keeps red in the low byte, then green, then blue. Example: 0x00FF8000 gives (0,
    // 0.502, 1.0) with alpha 0.
    glClearColor(static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                 static_cast<float>((c >> 16) & 0xFF) / 255.0f, 0.0f);
}

void GlScene::render()
{
    glEnable(GL_DEPTH_TEST);
    setClearColor();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!GlView::isStereoMode()) {
        renderEye(0.0f);
        return;
    }
    const float angle = appServices().getPreferences().getStereoAngle();
    // Red mask for the eye at -angle/2, then green and blue for +angle/2; angle 4 gives -2 and +2.
    // Clearing depth between the two lets the second eye draw over the first.
    glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE);
    renderEye(-angle / 2.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE);
    renderEye(angle / 2.0f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlScene::renderEye(float yaw)
{
    view.setProjection();
    view.applyTransform(yaw);
    for (GlObject* object : objects)
        object->render();
}

void GlScene::renderOverlays()
{
    for (GlObject* overlay : overlays)
        overlay->render();
}

namespace {

[[noreturn]] void noOverlayInteraction(const char* operationName)
{
    throw std::logic_error(std::string("GlScene::") + operationName + "() : unexpected value for operation.");
}

} // namespace

// The scale bar and the colour bar stay out of the stored image through a
// flag of their own; the legend and the label through their visibility.
void GlScene::showTargetOverlayInteraction(bool show)
{
    // The overlay states 26 to 34 map to the target overlays; any other state throws.
    switch (operation) {
    case 26:
        GlScaleBar::setHiddenForInteraction(!show);
        break;
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
        GlTransFunctPreviewBar::setHiddenForInteraction(!show);
        break;
    case 32:
        legend.setVisible(show);
        break;
    case 33:
    case 34:
        labels.setSelectionVisible(show);
        break;
    default:
        noOverlayInteraction("showTargetOverlayInteraction");
    }
}

void GlScene::renderTargetOverlayInteraction()
{
    switch (operation) {
    case 26:
        scaleBar.render();
        break;
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
        transFunctPreviewBar.render();
        break;
    case 32:
        legend.render();
        break;
    case 33:
    case 34:
        labels.renderSelection();
        break;
    default:
        noOverlayInteraction("renderTargetOverlayInteraction");
    }
}

std::pair<int, int> GlScene::pick(CPoint point)
{
    constexpr GLsizei kBufferSize = 1024;
    std::array<GLuint, kBufferSize> buffer{};
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glSelectBuffer(kBufferSize, buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Window y runs down and GL y runs up, hence viewport[3] - y. The pick region is one pixel.
    gluPickMatrix(point.x, viewport[3] - point.y, 1, 1, viewport);
    view.multProjection();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    view.applyTransform(0.0f);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        GlObject* object = objects[i];
        if (!object->isPickable() || !object->isVisible())
            continue;
        // The name loaded is the list index, which pick then returns as the first value.
        glLoadName(static_cast<GLuint>(i));
        object->render();
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glFlush();
    // The hit count is negative on overflow, so the loop below never runs and (-1, -1) is
    // returned.
    const GLint hits = glRenderMode(GL_RENDER);

    // Records are (name count, minimum depth, maximum depth, names...);
    // a negative count means the buffer overflowed and nothing is trusted.
    std::pair<int, int> result(-1, -1);
    GLuint best = std::numeric_limits<GLuint>::max();
    std::size_t pos = 0;
    for (GLint h = 0; h < hits; ++h) {
        // The bounds checks stop at a record truncated by the fixed buffer instead of reading past
        // it.
        if (pos + 3 > buffer.size())
            break;
        const GLuint nrNames = buffer[pos];
        const GLuint minDepth = buffer[pos + 1];
        const std::size_t names = pos + 3;
        if (names + nrNames > buffer.size())
            break;
        // With strict less-than, an equal depth keeps the earlier record, so the earlier object
        // wins a tie.
        if (minDepth < best && nrNames >= 1) {
            best = minDepth;
            result.first = static_cast<int>(buffer[names]);
            // A second name, pushed by an object for one of its parts, becomes the part; otherwise
            // -1.
            result.second = nrNames >= 2 ? static_cast<int>(buffer[names + 1]) : -1;
        }
        pos = names + nrNames;
    }
    return result;
}

void GlScene::interpolate(const GlScene& target, float t, bool smooth, const GlScene* before,
                          const GlScene* after)
{
    // Neighbour keys are used only for a smooth pass with both present; otherwise the view and
    // every object get null.
    const bool useNeighbours = smooth && before && after;
    view.interpolate(target.view, t, smooth, useNeighbours ? &before->view : nullptr,
                     useNeighbours ? &after->view : nullptr);
    lightingSettings.interpolate(target.lightingSettings, t, smooth);
    // Objects pair up by index, so target's list must have the same layout as this one, cutting
    // shape included.
    for (std::size_t i = 0; i < objects.size(); ++i)
        objects[i]->interpolate(*target.objects[i], t, smooth, useNeighbours ? before->objects[i] : nullptr,
                                useNeighbours ? after->objects[i] : nullptr);
}

LightingContext GlScene::getLightingContext() const
{
    LightingContext context;
    context.illumMode = volume.getIllumMode();
    context.lightingSettings = lightingSettings;
    // The context's copies belong to no scene, so a context can outlive or move between scenes.
    context.lightingSettings.setScene(nullptr);
    context.lightSource = lightSource;
    context.lightSource.setScene(nullptr);
    return context;
}

void GlScene::setLightingContext(const LightingContext& context)
{
    volume.setIllumMode(context.illumMode);
    lightingSettings = context.lightingSettings;
    // The assigned members carry the context's null scene, which is reset to this scene.
    lightingSettings.setScene(this);
    lightSource = context.lightSource;
    lightSource.setScene(this);
}
