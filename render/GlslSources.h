#pragma once
// The generators of the renderer's GLSL programs. Each writes one program
// text for the channels that are active in the channel model, so that the
// program holds exactly the samplers and per-channel statements it needs.
// They keep no state. Refusals throw std::logic_error.

#include "ShaderOptions.h"
#include "ShaderProgramType.h"
#include "VolChannelMngr.h"

#include <string>
#include <vector>

// The volume programs, types 0 to 6.
std::string getGlslVertSource_dynamic(ShaderProgramType type, const VolChannelMngr& mngr,
                                      const ShaderOptions& options);
std::string getGlslFragSource(ShaderProgramType type, const VolChannelMngr& mngr, const ShaderOptions& options);

// Emission-absorption and projection (types 0 and 1); the vertex text also
// serves types 3 and 4.
std::string getGlslVertSource_emAbs(ShaderProgramType type, const VolChannelMngr& mngr);
std::string getGlslFragSource_emAbs(ShaderProgramType type, const VolChannelMngr& mngr);

// Direct illumination: the vertex text of types 2 and 5, the fragment text
// of the eye pass (2) and the light pass (3).
std::string getGlslVertSource_directIllum(ShaderProgramType type, const VolChannelMngr& mngr);
std::string getGlslFragSource_directIllum(ShaderProgramType type, const VolChannelMngr& mngr);

// Local illumination of the first active channel (types 4 and 5).
std::string getGlslFragSource_localIllum(ShaderProgramType type, const VolChannelMngr& mngr);

// The volume's shadow on the background box (type 6).
std::string getGlslVertSource_shadowBckgrnd(const ShaderOptions& options);
std::string getGlslFragSource_shadowBckgrnd(const ShaderOptions& options);

// Fixed programs: colour-bar preview (7), texture display (8), export (9).
std::string getGlslVertSource_transFunctPreviewBar();
std::string getGlslFragSource_transFunctPreviewBar();
std::string getGlslVertSource_texDispl();
std::string getGlslFragSource_texDispl();
std::string getGlslVertSource_convertExport();
// 1 to 4 (set, channel) pairs; pair i's mean goes to output component i.
std::string getGlslFragSource_convertExport(const std::vector<VolChannelMngr::StructIdx>& volChannels);
