#pragma once
// The clipping box: six axis-aligned planes, held as one box in the box's
// own frame, that cut away everything of the volume outside it. It lives
// in the volume's frame and can be moved and turned further; each face can
// be dragged along its normal or stepped in and out. Every scene draw
// loads the six plane equations into OpenGL's user clip planes, where the
// volume passes pick them up; when visible it also draws its faces as
// outlines with optional scale markers (ticks or beads).
//
// The marker flag, the highlighted plane, the marker spacing, the drag
// line and the bead display list are class-wide: the application's scene
// and every key-frame copy share them.

#include "CglCube.h"
#include "GlObject.h"
#include "VolumeFrame.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/version.hpp>

#include <GL/glew.h>

#include <array>

class GlClipPlanes : public GlObject {
public:
    // One plane: a point p is inside when normal · p + offset ≥ 0.
    struct Plane {
        float normal[3];
        float offset;
    };

    static constexpr float faceInset = 0.04f;
    static constexpr float tickLength = 0.02f;
    static constexpr float beadRadius = 0.01f;
    static constexpr float resetMargin = 0.002f;
    static constexpr float faceLimit = 1.001f;
    static constexpr float minGap = 0.001f;

    GlClipPlanes();

    void reset() override;
    void render() override;
    void applyTransform() override;
    void getRotationReference(Mat4f& m) override;
    bool startSelection(CPoint point, int part) override;
    void dragSelection(CPoint point, CSize viewport) override;
    void endSelection() override;
    void translate(CPoint point, bool alongViewAxis) override;
    void interpolate(const GlObject& target, float t, bool smooth, const GlObject* before,
                     const GlObject* after) override;
    void build() override;
    float getMaxTranslation() const override;

    CglCube<float> getBox() const { return boundingBox; }
    const std::array<Plane, 6>& getPlanes() const { return planes; }
    // Loads the six planes into GL_CLIP_PLANE0 to 5 under the current
    // model-view matrix; enabling them is the drawing pass's business.
    void applyClipPlanes() const;
    // Clamps the face into ±1.001 and at least 0.001 from its opposite face.
    // A face outside 0 to 5 or a value that is not a number changes nothing.
    void movePlaneTo(int face, float value);
    // A positive delta moves the face outward.
    void movePlaneIncr(int face, float delta);
    // The volume's box grown by the reset margin.
    void resetBox();
    void updatePlanes();

    // Recomputes the marker spacing from the volume: millimetres when the
    // volume has a physical scale, else its negative in box units.
    static void updateScaleMarkerSpacing();
    static float getScaleMarkerSpacing() { return scaleMarkerSpacing; }
    // The spacing in box units that the markers are drawn at.
    static float getScaleMarkerSpacingInBoxUnits();
    static bool getShowScaleMarkers() { return showScaleMarkers; }
    static void setShowScaleMarkers(bool show) { showScaleMarkers = show; }
    static int getHighlightedPlane() { return highlightedPlane; }
    static void setHighlightedPlane(int plane) { highlightedPlane = plane; }
    static void resetHighlightedPlane() { highlightedPlane = -1; }
    static void releaseGlResources();

    template <class Archive>
    void save(Archive& archive, const unsigned int /*version*/) const
    {
        archive& boost::serialization::make_nvp("GlObject", boost::serialization::base_object<GlObject>(*this));
        archive& boost::serialization::make_nvp("boundingBox", boundingBox);
    }
    template <class Archive>
    void load(Archive& archive, const unsigned int version)
    {
        archive& boost::serialization::make_nvp("GlObject", boost::serialization::base_object<GlObject>(*this));
        archive& boost::serialization::make_nvp("boundingBox", boundingBox);
        if (version == 1) {
            bool areTicksVisible = false;
            archive& boost::serialization::make_nvp("areTicksVisible", areTicksVisible);
        }
        updatePlanes();
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    void setFaceColour(int face) const;
    void drawMarkers(int face, const CglXYZ<float>* corners, float spacing, int tickStyle,
                     std::array<signed char, 12>& beadEdges) const;
    static void drawBead(const CglXYZ<float>& p);

    CglCube<float> boundingBox;
    std::array<Plane, 6> planes{};

    static bool showScaleMarkers;
    static int highlightedPlane;
    static float scaleMarkerSpacing;
    static PlaneDrag planeDrag;
    static GLuint beadList;
};

BOOST_CLASS_VERSION(GlClipPlanes, 2)
