#pragma once
// Pieces shared by the generated volume programs: texture-coordinate
// declarations and assignments, sampler declarations, the texture-bounds
// test, the cutting tests and the per-set compositing blocks.
//
// `generator` is the name of the calling generator; refusals name it.

#include "GlslChannelInfo.h"
#include "GlslWriter.h"

#include <string>
#include <vector>

// Vertex programs: the volTexMat uniform(s) and volTexCoord output(s).
void writeVolTexCoordOutputs(GlslWriter& w, const GlslChannelInfo& info);
// Vertex programs: volTexCoord of every set in use from its volTexMat.
void writeVolTexCoordAssignments(GlslWriter& w, const GlslChannelInfo& info);

// Fragment programs: the volume samplers, the transfer-function samplers and,
// with several channels, nrVols and volWeights.
void writeSamplerDeclarations(GlslWriter& w, const GlslChannelInfo& info);
void writeClipDepthDeclarations(GlslWriter& w);
void writeVolTexCoordInput(GlslWriter& w, const GlslChannelInfo& info);

void writeIsOutsideTex(GlslWriter& w);
// zDist from the cutting shape's depth textures.
void writeCuttingPrologue(GlslWriter& w);
// Discards what the cutting mode removes; modes other than 1 and 2 are refused.
void writeDiscardTest(GlslWriter& w, std::int32_t cuttingMode, const std::string& generator);
// The prologue when cutting is active and, when it is uniform too, the
// discard test of the first active channel.
void writeCuttingTests(GlslWriter& w, const GlslChannelInfo& info, const std::string& generator);

// Several channels: per set in use, a block that reads its textures and, per
// channel, looks up the colour, computes weightedAlpha and then writes the
// accumulation lines.
void writeSetBlocks(GlslWriter& w, const GlslChannelInfo& info, const std::vector<std::string>& accumulation,
                    const std::string& generator);
