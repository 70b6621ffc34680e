#pragma once
// The base of everything a scene draws: its owning scene, visibility and
// pickability, a rotation held by an arc-ball controller, a translation and
// the state of a mouse drag. The virtual operations are the protocol by
// which the scene draws, picks, drags, resets and interpolates its objects.
//
// The destructor is deliberately not virtual: scene objects are members of
// their scene and are never destroyed through a base pointer. Subclasses
// that are (the cutting shapes) declare a virtual destructor of their own.

#include "ArchiveBool.h"
#include "BallController.h"
#include "CglXYZ.h"
#include "Mat4f.h"
#include "Vec3.h"
#include "WinGeometry.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>

class GlScene;

class GlObject {
public:
    GlObject(bool isVisible, bool isPickable);
    GlObject(const GlObject&) = default;
    GlObject& operator=(const GlObject&) = default;

    // Identity rotation and zero translation; visibility stays.
    virtual void reset();
    // Pushes the model-view matrix, places the object and builds it.
    virtual void render();
    // Multiplies the object's placement onto the current matrix.
    virtual void applyTransform() = 0;
    // The frame in which rotation drags turn the object: the camera's
    // rotation unless the object lives in another object's frame.
    virtual void getRotationReference(Mat4f& m);
    // Starts dragging a picked part; false refuses the drag.
    virtual bool startSelection(CPoint point, int part);
    virtual void dragSelection(CPoint point, CSize viewport);
    virtual void endSelection();
    virtual void startTranslate(CPoint point);
    // Turns the drag since the last point into a change of translation;
    // alongViewAxis moves in depth by the vertical drag.
    virtual void translate(CPoint point, bool alongViewAxis) = 0;
    // Key-frame interpolation toward target (the next key) at t; before and
    // after are the neighbouring keys, used when smooth.
    virtual void interpolate(const GlObject& target, float t, bool smooth, const GlObject* before,
                             const GlObject* after);
    virtual bool isVisible() const;
    virtual void setVisible(bool visible);
    // Draws the geometry in object coordinates; in selection mode it pushes
    // the names of its pickable parts.
    virtual void build() = 0;
    // The radius of the sphere that bounds the translation.
    virtual float getMaxTranslation() const;

    void setScene(GlScene* newScene) { scene = newScene; }
    GlScene* getScene() const { return scene; }
    CBallController& getBallController() { return ballController; }
    const CBallController& getBallController() const { return ballController; }
    CglXYZ<float> getTranslation() const { return translation; }
    void setTranslation(const CglXYZ<float>& t) { translation = t; }
    void addTranslation(const CglXYZ<float>& t) { translation = translation + t; }
    bool isPickable() const { return pickable; }
    void setPickable(bool isPickable) { pickable = isPickable; }
    bool getActive() const { return active; }
    void setActive(bool isActive) { active = isActive; }
    int getSelectedPart() const { return selectedPart; }
    // Forgets a drag without the notifications that ending it sends: a
    // copy of an object never continues its source's drag.
    void clearSelection() { selectedPart = -1; }

    // Pulls the translation back onto the bounding sphere when it lies
    // outside it.
    void clampTranslation();
    // The inverse of the object's own placement.
    void getObjectMatrixInverse(Mat4f& m);
    // The camera transform (without stereo yaw) times the placement.
    void getModelViewMatrix(Mat4f& m);
    CglXYZ<float> worldToObject(const CglXYZ<float>& p);
    CglXYZ<float> objectToEye(const CglXYZ<float>& p);
    // The height of the view frustum at the depth of an object point.
    float getFrustumHeightAt(const CglXYZ<float>& p);
    // Moves by drag, given in the frame of the rotation frame, but never
    // out of the sphere of radius maxDistance; an object already outside
    // may only move inward.
    void translateInSphere(const Veldran::Math::Vec3& drag, const Mat4f& frame, float maxDistance);
    // For an object carried in the volume's frame (VolumeFrame.cpp): placed
    // after the volume and then by its own pose; a drag since the last
    // point moves it in the frame of the camera and the volume, inside the
    // sphere of its largest translation.
    void applyVolumeFrameTransform();
    void dragInVolumeFrame(CPoint point, bool alongViewAxis);
    // The ray under a window point (y downward) in object coordinates: the
    // near-plane point, the unit direction and the distance to the far plane.
    void getPickRay(CPoint windowPoint, Veldran::Math::Vec3& origin, Veldran::Math::Vec3& direction,
                    float& length);
    struct PickRay {
        Veldran::Math::Vec3 origin;
        Veldran::Math::Vec3 direction;
        float length = 0.0f;
    };
    PickRay getPickRay(CPoint windowPoint);

    template <class Archive>
    void save(Archive& archive, const unsigned int /*version*/) const
    {
        archive& boost::serialization::make_nvp("isVisible", visible);
        archive& boost::serialization::make_nvp("isPickable", pickable);
        archive& boost::serialization::make_nvp("isActive", active);
        archive& boost::serialization::make_nvp("ballController", ballController);
        archive& boost::serialization::make_nvp("translation", translation);
    }
    // A loaded object has no part selected.
    template <class Archive>
    void load(Archive& archive, const unsigned int /*version*/)
    {
        loadBool(archive, "isVisible", visible);
        loadBool(archive, "isPickable", pickable);
        loadBool(archive, "isActive", active);
        archive& boost::serialization::make_nvp("ballController", ballController);
        archive& boost::serialization::make_nvp("translation", translation);
        selectedPart = -1;
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

protected:
    // Runs applyTransform on an identity model-view matrix and reads it.
    void getPlacementMatrix(Mat4f& m);

    GlScene* scene = nullptr;
    bool visible;
    bool pickable;
    bool active = true;
    CBallController ballController;
    CglXYZ<float> translation;
    CPoint lastDragPoint{0, 0};
    int selectedPart = -1;
    CPoint selectionPoint{0, 0};
};
