#pragma once
// The archive form of a whole scene, as key frames carry it: the camera,
// the lighting settings, the light, the volume, the clipping box, the
// cutting shape (through a pointer, so that the archive names its class)
// and the background box, the axes and the overlays, of which only the
// scene-object part is stored. Older scenes lack the later elements; a
// member that the stored version lacks keeps its value. Every element is
// read before the scene re-links its members.

#include "ArchiveOwnership.h"
#include "GlBckgrndBox.h"
#include "GlClipPlanes.h"
#include "GlCuttingBox.h"
#include "GlCuttingCylinder.h"
#include "GlCuttingShape.h"
#include "GlCuttingSphere.h"
#include "GlCuttingWedge.h"
#include "GlLabels.h"
#include "GlLegend.h"
#include "GlLightSource.h"
#include "GlLogo.h"
#include "GlScaleBar.h"
#include "GlScene.h"
#include "GlTransFunctPreviewBar.h"
#include "GlView.h"
#include "GlVolume.h"
#include "GlVolumeAxes.h"
#include "IllumMode.h"
#include "LightingSettings.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/version.hpp>

#include <cstdint>
#include <stdexcept>

BOOST_CLASS_VERSION(GlScene, 3)
BOOST_CLASS_VERSION(GlVolume, 1)

template <class Archive>
void GlView::serialize(Archive& archive, const unsigned int /*version*/)
{
    archive& boost::serialization::make_nvp("fovAngle", fovAngle);
    archive& boost::serialization::make_nvp("ballController", ballController);
    archive& boost::serialization::make_nvp("translation", translation);
    if constexpr (Archive::is_loading::value)
        clampTranslation();
}

namespace boost::serialization {

// The objects whose own state is class-wide store their scene-object part
// alone.
template <class Archive, class Object>
void serializeObjectPart(Archive& archive, Object& object)
{
    archive& make_nvp("GlObject", base_object<GlObject>(object));
}

template <class Archive>
void serialize(Archive& archive, GlBckgrndBox& box, const unsigned int /*version*/)
{
    serializeObjectPart(archive, box);
}

template <class Archive>
void serialize(Archive& archive, GlScaleBar& bar, const unsigned int /*version*/)
{
    serializeObjectPart(archive, bar);
}

template <class Archive>
void serialize(Archive& archive, GlTransFunctPreviewBar& bar, const unsigned int /*version*/)
{
    serializeObjectPart(archive, bar);
}

template <class Archive>
void serialize(Archive& archive, GlLabels& labels, const unsigned int /*version*/)
{
    serializeObjectPart(archive, labels);
}

template <class Archive>
void serialize(Archive& archive, GlLegend& legend, const unsigned int /*version*/)
{
    serializeObjectPart(archive, legend);
}

template <class Archive>
void serialize(Archive& archive, GlLogo& logo, const unsigned int /*version*/)
{
    serializeObjectPart(archive, logo);
}

template <class Archive>
void serialize(Archive& archive, GlMiniAxes& axes, const unsigned int /*version*/)
{
    serializeObjectPart(archive, axes);
}

template <class Archive>
void serialize(Archive& archive, GlVolumeAxes& axes, const unsigned int /*version*/)
{
    archive& make_nvp("GlMiniAxes", base_object<GlMiniAxes>(axes));
}

template <class Archive>
void save(Archive& archive, const GlVolume& volume, const unsigned int /*version*/)
{
    const IllumMode illumMode = volume.getIllumMode();
    const std::int32_t blendMode = volume.getBlendMode();
    archive << make_nvp("GlObject", base_object<GlObject>(volume));
    archive << make_nvp("illumMode", illumMode);
    archive << make_nvp("blendMode", blendMode);
}

// Version 0 has no blending mode: the volume keeps its own. A mode outside
// the four the renderer knows fails the load.
template <class Archive>
void load(Archive& archive, GlVolume& volume, const unsigned int version)
{
    IllumMode illumMode;
    std::int32_t blendMode = volume.getBlendMode();
    archive >> make_nvp("GlObject", base_object<GlObject>(volume));
    archive >> make_nvp("illumMode", illumMode);
    if (version >= 1)
        archive >> make_nvp("blendMode", blendMode);
    if (blendMode < blendEmAbs || blendMode > blendMinIntensity)
        throw std::runtime_error("GlVolume::load() : unexpected value for blendMode.");
    volume.setIllumMode(illumMode);
    volume.setBlendMode(blendMode);
    volume.clampTranslation();
    GlVolumeData::deleteViewSlices();
    GlVolumeData::deleteLightSlices();
}

template <class Archive>
void serialize(Archive& archive, GlVolume& volume, const unsigned int version)
{
    split_free(archive, volume, version);
}

} // namespace boost::serialization

template <class Archive>
void GlScene::serialize(Archive& archive, const unsigned int version)
{
    boost::serialization::split_member(archive, *this, version);
}

// All thirteen elements; the legend comes last.
template <class Archive>
void GlScene::save(Archive& archive, const unsigned int /*version*/) const
{
    using boost::serialization::make_nvp;
    const GlCuttingShape* shape = cuttingShape.get();
    archive << make_nvp("view", view);
    archive << make_nvp("lightingSettings", lightingSettings);
    archive << make_nvp("lightSource", lightSource);
    archive << make_nvp("volume", volume);
    archive << make_nvp("clipPlanes", clipPlanes);
    archive << make_nvp("cuttingShape", shape);
    archive << make_nvp("bckgrndBox", bckgrndBox);
    archive << make_nvp("volumeAxes", volumeAxes);
    archive << make_nvp("scaleBar", scaleBar);
    archive << make_nvp("transFunctPreviewBar", transFunctPreviewBar);
    archive << make_nvp("labels", labels);
    archive << make_nvp("logo", logo);
    archive << make_nvp("legend", legend);
}

// Version 0 ends with the cutting shape; 1 adds the background box, the
// axes and the scale bar, 2 the colour bar, the labels and the logo, 3 the
// legend.
template <class Archive>
void GlScene::load(Archive& archive, const unsigned int version)
{
    using boost::serialization::make_nvp;
    archive >> make_nvp("view", view);
    archive >> make_nvp("lightingSettings", lightingSettings);
    archive >> make_nvp("lightSource", lightSource);
    archive >> make_nvp("volume", volume);
    archive >> make_nvp("clipPlanes", clipPlanes);
    GlCuttingShape* shape = nullptr;
    loadPolymorphicPointer(archive, "cuttingShape", shape);
    cuttingShape = adoptArchivePointer(shape, false, "GlScene::load()");
    rebuildObjectLists();
    if (version >= 1) {
        archive >> make_nvp("bckgrndBox", bckgrndBox);
        archive >> make_nvp("volumeAxes", volumeAxes);
        archive >> make_nvp("scaleBar", scaleBar);
    }
    if (version >= 2) {
        archive >> make_nvp("transFunctPreviewBar", transFunctPreviewBar);
        archive >> make_nvp("labels", labels);
        archive >> make_nvp("logo", logo);
    }
    if (version >= 3)
        archive >> make_nvp("legend", legend);
    view.setScene(this);
    lightingSettings.setScene(this);
    rebuildObjectLists();
}
