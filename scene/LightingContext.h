#pragma once
// The lighting as one unit: the volume's illumination mode, the lighting
// settings and the light. The application keeps the last one that was
// active in the registry and applies it after the next dataset load.

#include "GlLightSource.h"
#include "IllumMode.h"
#include "LightingSettings.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

class LightingContext {
public:
    IllumMode illumMode;
    LightingSettings lightingSettings;
    GlLightSource lightSource;

    template <class Archive>
    void serialize(Archive& archive, const unsigned int /*version*/)
    {
        archive& boost::serialization::make_nvp("illumMode", illumMode);
        archive& boost::serialization::make_nvp("lightingSettings", lightingSettings);
        archive& boost::serialization::make_nvp("lightSource", lightSource);
    }
};

BOOST_CLASS_VERSION(LightingContext, 0)
