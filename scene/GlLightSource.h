#pragma once
// The scene's one light: a spot light at a distance of 4 to 32 from the
// origin or a directional light. Its direction is (0, 0, 1) turned by the
// rotation of its arc-ball controller, which the user drags in light mode;
// it cannot be translated. In light mode the scene draws a glyph of it: a
// stem from the centre to a bulb, a lamp housing and a few rays.

#include "GlObject.h"
#include "Vector.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/version.hpp>


class GlLightSource : public GlObject {
public:
    static constexpr float minDistance = 4.0f;
    static constexpr float maxDistance = 32.0f;
    static constexpr float defaultDistance = minDistance;
    // How far away a directional light is placed when a position is asked for.
    static constexpr float directionalDistance = 1000.0f;

    // The perspective that a spot light's shadow pass looks through.
    struct SpotFrustum {
        float fovy; // degrees
        float zNear;
        float zFar;
    };

    GlLightSource();
    GlLightSource(const GlLightSource&) = default;
    GlLightSource& operator=(const GlLightSource&) = default;

    bool isSpotLight() const { return spotLight; }
    void setSpotLight(bool isSpot) { spotLight = isSpot; }
    float getDistance() const { return distance; }
    void setDistance(float newDistance);
    static void getDistanceRange(float& minimum, float& maximum);
    // Keeps the distance in 4..32; a distance that is not a number becomes 4.
    void clampDistance();

    // Unit length, whatever the stored rotation: a rotation that leaves no
    // direction (a zero or broken quaternion from an archive) gives the
    // default direction.
    Vector getDirection() const;
    // The direction times the distance for a spot light, times 1000 for a
    // directional light.
    CglXYZ<float> getPosition() const;

    // Section "Lighting".
    void loadSettings();
    void saveSettings() const;

    // The spot-light distance drag: the distance scales with the horizontal
    // position relative to the press point.
    void startDistanceDrag(CPoint point);
    void dragDistance(CPoint point, CSize clientSize);
    void endDistanceDrag() {}

    // Nothing to do yet: the light reads its settings when it is drawn.
    void onLightingChanged() {}

    // The cone from a spot light at lightDistance from the volume's centre
    // that encloses the volume's bounding sphere of boundingRadius. A light
    // at or inside the sphere has no such cone; it then looks through a wide
    // fixed angle with a small positive near plane, as it does when the
    // cone would be wider than that angle.
    static SpotFrustum getSpotFrustum(float lightDistance, float boundingRadius);

    // Initial rotation, directional, distance 4; visibility stays.
    void reset() override;
    // Drawn in light mode only.
    void render() override;
    void applyTransform() override;
    // The light cannot be moved: both throw std::logic_error.
    void startTranslate(CPoint point) override;
    void translate(CPoint point, bool alongViewAxis) override;
    void interpolate(const GlObject& target, float t, bool smooth, const GlObject* before,
                     const GlObject* after) override;
    void build() override;

    template <class Archive>
    void save(Archive& archive, const unsigned int /*version*/) const
    {
        archive& boost::serialization::make_nvp("GlObject", boost::serialization::base_object<GlObject>(*this));
        archive& boost::serialization::make_nvp("isSpotLight", spotLight);
        archive& boost::serialization::make_nvp("distance", distance);
    }
    template <class Archive>
    void load(Archive& archive, const unsigned int version)
    {
        archive& boost::serialization::make_nvp("GlObject", boost::serialization::base_object<GlObject>(*this));
        if (version >= 1) {
            loadBool(archive, "isSpotLight", spotLight);
            archive& boost::serialization::make_nvp("distance", distance);
        } else {
            spotLight = false;
            distance = defaultDistance;
        }
        clampDistance();
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    void setInitialRotation();

    bool spotLight = false;
    float distance = defaultDistance;

    // One distance drag at a time in the whole program.
    static float dragStartDistance;
    static CPoint dragPressPoint;
};

BOOST_CLASS_VERSION(GlLightSource, 1)
