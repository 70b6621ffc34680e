// The scene's side of mouse and key interaction: a press decides what the
// drag moves, every move continues it, the release ends it. The state is
// class-wide because only the application's scene receives input.

#include "GlScene.h"

#include "AppMessages.h"
#include "AppServices.h"
#include "Preferences.h"
#include "RenderContext.h"
#include "UserSettings.h"
#include "VirtualKeys.h"

#include <stdexcept>

namespace {

// States 31 and 34 are left out: the range drag and the label edit start and end through their own
// calls, not through the mouse.
bool isMouseOverlayState(SceneInteractionState state)
{
    return (state >= 26 && state <= 30) || state == 32 || state == 33;
}

bool isRotationKey(int key)
{
    // Page Up, Home and the arrow keys rotate. VK_LEFT to VK_DOWN covers all four arrows.
    return key == VK_PRIOR || key == VK_HOME || (key >= VK_LEFT && key <= VK_DOWN);
}

} // namespace

// Maps each rotation state to its trackball. State 4 yields null while there is no cutting shape,
// and callers skip it then.
CBallController* GlScene::ballOf(SceneInteractionState state)
{
    switch (state) {
    case 1:
        return &view.getBallController();
    case 2:
        return &volume.getBallController();
    case 3:
        return &clipPlanes.getBallController();
    case 4:
        return cuttingShape ? &cuttingShape->getBallController() : nullptr;
    case 5:
        return &lightSource.getBallController();
    case 8:
        return &theStylus.getBallController();
    default:
        return nullptr;
    }
}

// States 10 and 12 to 14 move in the view plane; 15 and 17 to 19 move along the view axis.
GlObject* GlScene::translatedBy(SceneInteractionState state)
{
    switch (state) {
    case 10:
    case 15:
        return &volume;
    case 12:
    case 17:
        return &clipPlanes;
    case 13:
    case 18:
        return cuttingShape.get();
    case 14:
    case 19:
        return &theStylus;
    default:
        return nullptr;
    }
}

// The overlays are hit tested before anything else: the legend, the
// labels, the colour bar and the scale bar, in that order; the first hit
// starts its drag.
bool GlScene::startOverlayInteraction(CPoint point)
{
    // With this order, where overlays overlap the legend wins, then a label, then the colour bar,
    // then the scale bar.
    if (GlLegend::hitTest(point)) {
        operation = 32;
        legend.startMove(point);
        return true;
    }
    if (const int labelIdx = GlLabels::hitTest(point); labelIdx != -1) {
        operation = 33;
        labels.startMove(labelIdx, point);
        return true;
    }
    const int element = GlTransFunctPreviewBar::hitTest(point);
    switch (element) {
    case noElement:
        break;
    case topEdge:
    case bottomEdge:
    case leftEdge:
    case rightEdge:
        // Edges at or before bottomEdge in the element enumeration resize with state 29, the
        // others with 28.
        operation = element <= bottomEdge ? 29 : 28;
        transFunctPreviewBar.startResize(element);
        return true;
    case barBody:
    case tickLabel:
        operation = 27;
        transFunctPreviewBar.startMove(point);
        return true;
    case topLeftCorner:
    case topRightCorner:
    case bottomLeftCorner:
    case bottomRightCorner:
        operation = 30;
        transFunctPreviewBar.startRotate(point);
        return true;
    default:
        throw std::logic_error("GlScene::onMouseDown(): unexpected value for elementHit.");
    }
    // Only reached when the colour bar reported noElement.
    if (scaleBar.hitTest(point)) {
        operation = 26;
        scaleBar.startMove(point);
        return true;
    }
    return false;
}

void GlScene::onMouseDown(int& actionCode, CPoint point, CSize viewport)
{
    // actionCode is overwritten with the resulting state at the end, so the request is read once
    // here.
    const int code = actionCode;
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
        operation = code;
        if (CBallController* ball = ballOf(code))
            ball->beginDrag(point, viewport);
        break;
    case 6:
    case 9:
    case 20: {
        // These three codes give an overlay under the point first claim on the press; only a miss
        // falls through to their own drag.
        if (startOverlayInteraction(point))
            break;
        if (code == 6) {
            // A light that is not a spot has no distance drag, and the press leaves no operation.
            operation = lightSource.isSpotLight() ? 7 : 0;
            if (operation == 7)
                lightSource.startDistanceDrag(point);
        } else if (code == 9) {
            operation = 10;
            volume.startTranslate(point);
        } else {
            operation = 21;
            view.startFovDrag(point);
        }
        break;
    }
    case 11:
    case 16:
        operation = code;
        view.startTranslate(point);
        break;
    case 12:
    case 13:
    case 14:
    case 15:
    case 17:
    case 18:
    case 19:
        operation = code;
        if (GlObject* object = translatedBy(code))
            object->startTranslate(point);
        break;
    case 22:
    case 24: {
        operation = 0;
        // Each drag reaches only its own object: a face of the clipping box
        // through the cutting shape, or a part of the shape through the box.
        GlObject* excluded = code == 22 ? static_cast<GlObject*>(cuttingShape.get()) : &clipPlanes;
        if (excluded)
            excluded->setPickable(false);
        const std::pair<int, int> hit = pick(point);
        if (excluded)
            excluded->setPickable(true);
        // An object may refuse the selection, and then operation stays 0 and nothing is selected.
        if (hit.first != -1 && objects[static_cast<std::size_t>(hit.first)]->startSelection(point, hit.second)) {
            operation = code == 22 ? 23 : 25;
            selectedObjectIdx = hit.first;
        }
        break;
    }
    default:
        // A code not listed above is stored as the operation unchanged.
        operation = code;
        break;
    }
    actionCode = operation;

    // Phase 1 marks the start of an overlay drag for the render context. It is set only when no
    // phase is running.
    if (overLayInteractionState == 0 && isMouseOverlayState(operation))
        overLayInteractionState = 1;
    if (operation != 0) {
        RenderContext* rc = RenderContext::getInstance();
        rc->setInteractionRunning(true);
        // Rendering quality is lowered for the drag only when the preference asks for it; the
        // release undoes it.
        if (appServices().getPreferences().getAdjustRenderingQuality())
            rc->setAdjustQualityForScene(true);
    }
}

void GlScene::onMouseMove(CPoint point, CSize viewport)
{
    switch (operation) {
    case 1:
        view.getBallController().drag(point);
        postToMainWindow(UWM_CAMERA_POS_CHANGED, 0, 0);
        break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
        if (CBallController* ball = ballOf(operation)) {
            // The chosen object's rotation reference frames the drag. Any state not named here is
            // 5, the light source.
            GlObject* object = operation == 2   ? static_cast<GlObject*>(&volume)
                               : operation == 3 ? static_cast<GlObject*>(&clipPlanes)
                               : operation == 4 ? static_cast<GlObject*>(cuttingShape.get())
                               : operation == 8 ? static_cast<GlObject*>(&theStylus)
                                                : static_cast<GlObject*>(&lightSource);
            Mat4f frame;
            object->getRotationReference(frame);
            ball->dragInFrame(point, frame);
            if (operation == 2)
                postToMainWindow(UWM_OBJECT_POS_CHANGED, 0, 0);
        }
        break;
    case 7:
        lightSource.dragDistance(point, viewport);
        postToMainWindow(UWM_LIGHT_MOVED, 0, 0);
        break;
    case 11:
        view.translate(point, false);
        break;
    case 16:
        view.translate(point, true);
        postToMainWindow(UWM_CAMERA_POS_CHANGED, 0, 0);
        break;
    case 10:
    case 12:
    case 13:
    case 14:
    case 15:
    case 17:
    case 18:
    case 19:
        if (GlObject* object = translatedBy(operation)) {
            // States 15 and up in this group move along the view axis.
            const bool alongViewAxis = operation >= 15;
            object->translate(point, alongViewAxis);
            if (object == &volume)
                postToMainWindow(UWM_OBJECT_POS_CHANGED, 0, 0);
        }
        break;
    case 21:
        view.dragFov(point, viewport);
        postToMainWindow(UWM_VIEW_ANGLE_CHANGED, 0, 0);
        break;
    case 23:
    case 25:
        // The index is checked again, since a copy or assignment may have reset it to -1.
        if (selectedObjectIdx >= 0 && static_cast<std::size_t>(selectedObjectIdx) < objects.size())
            objects[static_cast<std::size_t>(selectedObjectIdx)]->dragSelection(point, viewport);
        break;
    case 26:
        scaleBar.move(point);
        break;
    case 27:
        transFunctPreviewBar.move(point);
        break;
    case 28:
    case 29:
        transFunctPreviewBar.resize(point);
        break;
    case 30:
        transFunctPreviewBar.rotate(point);
        break;
    case 32:
        legend.move(point);
        break;
    case 33:
        labels.move(point);
        break;
    default:
        break;
    }
    // The first move of an overlay drag raises phase 1 to 2; later moves leave it at 2.
    if (isMouseOverlayState(operation) && overLayInteractionState == 1)
        overLayInteractionState = 2;
}

void GlScene::onMouseUp(CPoint /*point*/)
{
    switch (operation) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
        if (CBallController* ball = ballOf(operation))
            ball->endDrag();
        break;
    case 7:
        lightSource.endDistanceDrag();
        break;
    case 21:
        view.endFovDrag();
        break;
    case 23:
    case 25:
        if (selectedObjectIdx >= 0 && static_cast<std::size_t>(selectedObjectIdx) < objects.size())
            objects[static_cast<std::size_t>(selectedObjectIdx)]->endSelection();
        selectedObjectIdx = -1;
        break;
    case 26:
        scaleBar.endMove();
        break;
    case 27:
        transFunctPreviewBar.endMove();
        break;
    case 28:
    case 29:
        transFunctPreviewBar.endResize();
        break;
    case 30:
        transFunctPreviewBar.endRotate();
        break;
    case 32:
        legend.endMove();
        break;
    case 33:
        labels.endMove();
        break;
    default:
        break;
    }
    // Only mouse overlay drags reset the phase; a range drag or a label edit keeps it until its
    // own end call.
    if (isMouseOverlayState(operation))
        overLayInteractionState = 0;
    // Only a press that started an operation turned these flags on, so only its release turns them
    // off.
    if (operation != 0) {
        RenderContext* rc = RenderContext::getInstance();
        rc->setInteractionRunning(false);
        if (rc->getAdjustQualityForScene())
            rc->setAdjustQualityForScene(false);
    }
    operation = 0;
}

void GlScene::startTransFunctRangeInteraction()
{
    // The first call starts state 31 in phase 1, and the second raises it to 2. While any other
    // operation runs, the call does nothing.
    if (operation == 0) {
        operation = 31;
        overLayInteractionState = 1;
    } else if (operation == 31 && overLayInteractionState == 1) {
        overLayInteractionState = 2;
    }
}

void GlScene::endOverlayInteraction()
{
    operation = 0;
    overLayInteractionState = 0;
}

void GlScene::editLabelText(int labelIdx, const std::wstring& text)
{
    // A label edit starts only when nothing else runs; later calls update only while state 34
    // holds.
    if (operation == 0) {
        // A label that does not exist starts nothing.
        labels.startEdit(labelIdx, text);
        operation = 34;
        overLayInteractionState = 1;
    } else if (operation == 34) {
        if (overLayInteractionState == 1)
            overLayInteractionState = 2;
        labels.updateEdit(text);
    }
}

void GlScene::endLabelEdit()
{
    operation = 0;
    overLayInteractionState = 0;
    labels.endEdit();
}

void GlScene::onKeyCommand(int key, int target)
{
    const UserSettings& steps = appServices().getUserSettings();
    const int mode = appServices().getInteractionMode();

    if (isRotationKey(key)) {
        CBallController* ball = nullptr;
        // Interaction mode 0 turns the camera, 1 the volume and any other the light source.
        if (target == 0)
            ball = ballOf(mode == 0 ? 1 : mode == 1 ? 2 : 5);
        else if (target == 1 || target == 2)
            ball = ballOf(target == 1 ? 3 : 4);
        if (!ball)
            return;
        const float step = static_cast<float>(steps.getRotationSteps());
        // The camera turns the other way, so that the scene appears to
        // turn as the arrow points.
        ball->setKeyRotationStep(ball == &view.getBallController() ? -step : step);
        ball->onKey(key);
        return;
    }

    // L, R, U and D move by the step in the view plane. F and B use the y step along the view
    // axis.
    const int t = steps.getTranslationSteps();
    CPoint drag{0, 0};
    bool alongViewAxis = false;
    switch (key) {
    case 'L':
        drag.x = -t;
        break;
    case 'R':
        drag.x = t;
        break;
    case 'U':
        drag.y = -t;
        break;
    case 'D':
        drag.y = t;
        break;
    case 'F':
        drag.y = t;
        alongViewAxis = true;
        break;
    case 'B':
        drag.y = -t;
        alongViewAxis = true;
        break;
    default:
        if (key >= 0 && key <= 11) {
            // Keys 0 to 5 move planes 0 to 5 back, keys 6 to 11 move the same planes forward.
            // Example: a setting of 5 gives 0.1, so key 8 moves plane 2 by +0.1.
            const float amount = static_cast<float>(steps.getClippingPlaneTranslationSteps()) / 100.0f * 2.0f;
            const int plane = key < 6 ? key : key - 6;
            const float delta = key < 6 ? -amount : amount;
            if (target == 1)
                clipPlanes.movePlaneIncr(plane, delta);
            else if (target == 2 && cuttingShape)
                cuttingShape->movePlaneIncr(plane, delta);
        }
        return;
    }

    // With the camera targeted, L, R, U and D do nothing.
    if (target == 0 && mode == 0) {
        // The camera only moves in depth.
        if (alongViewAxis) {
            // Done as a drag from (0, 0) to the step offset, so the move equals the step.
            view.startTranslate(CPoint{0, 0});
            view.translate(drag, true);
        }
        return;
    }
    GlObject* object = nullptr;
    if (target == 0)
        object = mode == 1 ? &volume : nullptr;
    else if (target == 1)
        object = &clipPlanes;
    else if (target == 2)
        object = cuttingShape.get();
    if (!object)
        return;
    object->startTranslate(CPoint{0, 0});
    object->translate(drag, alongViewAxis);
}
