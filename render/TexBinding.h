#pragma once
// A texture together with the texture unit it is always bound to, and the
// table of the volume's 3D textures: per channel set, per texture index.

#include <GL/glew.h>

#include <cstdint>
#include <vector>

struct TexBinding {
    std::int32_t unit = 0;
    GLuint texture = 0;
};

// volTexs[set][texture index]; channel c of a set lives in texture c / 4.
using VolTexTable = std::vector<std::vector<TexBinding>>;
