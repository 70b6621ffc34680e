/*
 * Builds a compile-time table that pairs resource ids with their wide-character texts, and
 * registers it at start-up together with the dataset and export string groups. The table holds
 * message texts with printf-style placeholders, confirmation questions, transport-button tips and
 * command prompts in which a newline separates the two parts. Most ids are literal numbers. Two of
 * them, IDS_GLSL_COMPILE_ERROR and IDS_GLSL_LINK_ERROR, are named constants from GlslSetup.h. The
 * literals must stay equal to the constants that other code passes to the resource loader. For
 * example, entry 104 is IDS_CUTTING_SHAPE_DROPDOWN, and entry 128 is IDR_MAINFRAME, which
 * AppResources.h declares.
 */
#include "AppResources.h"

#include "DatasetStrings.h"
#include "GlslSetup.h"
#include "Resources.h"
#include "VolumeExport.h"

#include <array>

namespace {

// Strings followed by two blanks carry them as the program shows them.
constexpr std::array strings{
    platform::ResourceString{57344, L"Dravo"},
    platform::ResourceString{128, L"Dravo"},
    platform::ResourceString{100, L"OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
    platform::ResourceString{103, L"Dravo requires support for OpenGL 3.2 or higher.\r\nYour system currently doesn't meet this requirement.\r\nPlease check the capabilities of your graphics hardware and/or update your OpenGL driver if necessary."},
    platform::ResourceString{104, L"Cutting/clipping shape dropdown menu\nCutting/Clipping Shape menu"},

    // The lighting window's file messages.
    platform::ResourceString{101, L"An error was encountered during loading of %s."},
    platform::ResourceString{102, L"An error was encountered during saving to %s."},
    platform::ResourceString{136, L"Loading lighting settings from file will erase your current settings.\r\nConsider saving the current settings to file first.\r\n\r\nDo you want to proceed?"},
    platform::ResourceString{143, L"Loading material properties from file will erase your current settings.\r\nConsider saving the current settings to file first.\r\n\r\nDo you want to proceed?"},
    // The flight recorder: the question before a storyboard load, and the
    // tips of its transport buttons.
    platform::ResourceString{142, L"Loading a set of key frames from file will erase your current set.\r\nConsider saving the current set of key frames to file first.\r\n\r\nDo you want to proceed?"},
    platform::ResourceString{133, L"Creating movie  "},
    platform::ResourceString{1078, L"Previous Key Frame"},
    platform::ResourceString{1079, L"Cycle Backward through Key Frames"},
    platform::ResourceString{1080, L"Play Animation"},
    platform::ResourceString{1081, L"Cycle Forward through Key Frames"},
    platform::ResourceString{1082, L"Next Key Frame"},
    platform::ResourceString{1122, L"Stop Animation"},
    platform::ResourceString{IDS_GLSL_COMPILE_ERROR,
                             L"An error occurred during compilation of the GLSL shaders, forcing the application to exit."},
    platform::ResourceString{IDS_GLSL_LINK_ERROR,
                             L"An error occurred during linking of the GLSL shader programs, forcing the application to exit."},

    // The framework's message line, and its refusal of a text that is no
    // whole number.
    platform::ResourceString{57345, L"Ready"},
    platform::ResourceString{61712, L"Enter an integer."},

    // Prompts of the commands: status-bar text, then the tooltip.
    platform::ResourceString{57601, L"Load volume data from slice images or a volume file\nLoad Volume"},
    platform::ResourceString{32772, L"Save the view as an image file\nSave Image"},
    platform::ResourceString{32833, L"Show/hide the flight recorder\nFlight Recorder"},
    platform::ResourceString{57607, L"Print the view\nPrint"},
    platform::ResourceString{57609, L"Show the printed page on screen\nPrint Preview"},
    platform::ResourceString{57606, L"Choose a printer and its options\nPrint Setup"},
    platform::ResourceString{32855, L"Set the margins and the size of the printed image\nPage Layout"},
    platform::ResourceString{32929, L"Export the active volume as I3M data\nExport as I3M"},
    platform::ResourceString{32932, L"Export the active volumes as VXM data\nExport as VXM"},
    platform::ResourceString{32788, L"Mouse moves the camera\nCamera Movement"},
    platform::ResourceString{32841, L"Mouse moves the object\nObject Movement"},
    platform::ResourceString{32785, L"Mouse moves the light\nLight Movement"},
    platform::ResourceString{32774, L"Reset the camera to its start position\nReset Camera"},
    platform::ResourceString{32820, L"Reset the object to its start position\nReset Object"},
    platform::ResourceString{32783, L"Reset the light to its start position\nReset Light"},
    platform::ResourceString{32860, L"Show/hide the numeric movements\nNumeric Movements"},
    platform::ResourceString{33068, L"Select volume rendering\nVolume Blending"},
    platform::ResourceString{33069, L"Select blending with attenuation\nAttenuation Blending"},
    platform::ResourceString{33070, L"Select blending with MIP operator\nMIP Blending"},
    platform::ResourceString{32871, L"Select blending with MinIP operator\nMinIP Blending"},
    platform::ResourceString{32886, L"Switch shadows on/off\nShadows"},
    platform::ResourceString{32896, L"Switch surface lighting on/off\nSurface Lighting"},
    platform::ResourceString{32911, L"No cutting or clipping for the selected volume\nNo Cutting/Clipping"},
    platform::ResourceString{32912, L"Cut the shape out of the selected volume\nCutting"},
    platform::ResourceString{32913, L"Clip the selected volume to the shape\nClipping"},
    platform::ResourceString{32922, L"Use a box as cutting/clipping shape\nBox"},
    platform::ResourceString{32923, L"Use a sphere as cutting/clipping shape\nSphere"},
    platform::ResourceString{32924, L"Use a cylinder as cutting/clipping shape\nCylinder"},
    platform::ResourceString{32926, L"Use a wedge as cutting/clipping shape\nWedge"},
    platform::ResourceString{32927, L"Use a prism as cutting/clipping shape\nPrism"},
    platform::ResourceString{32909, L"Reset the cutting/clipping shape\nReset Shape"},
    platform::ResourceString{32908, L"Show/hide cutting/clipping shape\nToggle Cutting/Clipping Shape"},
    platform::ResourceString{32838, L"Show/hide clipping box\nToggle Clipping Box"},
    platform::ResourceString{32869, L"Show/hide the volume axes\nToggle Axes"},
    platform::ResourceString{32930, L"Show/hide scale markers and scale bar\nToggle Scale Markers"},
    platform::ResourceString{32945, L"Show/hide the volume manager\nVolume Manager"},
    platform::ResourceString{32933, L"Show/hide the transfer function editor\nTransfer Function Editor"},
    platform::ResourceString{32934, L"Show/hide the view options\nView Options"},
    platform::ResourceString{32897, L"Show/hide the lighting options\nLighting"},
    platform::ResourceString{32936, L"Show/hide the annotations\nAnnotations"},
    platform::ResourceString{32843, L"Switch stereo mode on/off\nStereo Mode"},
    platform::ResourceString{32947, L"Show the properties of the loaded volumes\nVolume Properties"},
    platform::ResourceString{32827, L"Change the preferences\nPreferences"},
    platform::ResourceString{57665, L"Quit the application\nExit"},
    platform::ResourceString{57667, L"List help topics\nHelp Topics"},
    platform::ResourceString{57669, L"Display help for clicked buttons, menus and windows\nContext Help"},
    platform::ResourceString{57670, L"Display help for the current task\nHelp"},
    platform::ResourceString{32880, L"Show the mouse controls and keyboard shortcuts\nControls & Shortcuts"},
    platform::ResourceString{57664, L"Display program information and version\nAbout"},
};

} // namespace

// Registers three groups in a fixed order: the table above, then the dataset strings, then the
// export strings. The last two groups come from DatasetStrings.h and VolumeExport.h, so their
// texts and ids live there and not here. A text added to this table becomes reachable by its id
// through the platform's string loader once this call has run. CMainFrame, for instance, reads
// entry 104 with platform::loadResourceString and uses an empty tip when the lookup fails.
void registerAppResources()
{
    // The table is a constexpr array at namespace scope, so it has static storage and exists for
    // the whole run. Class template argument deduction fixes its element type as
    // platform::ResourceString and its size as the number of entries. Message texts break lines
    // with a carriage return plus line feed. Entries 101 and 102 each take one string argument
    // through their %s placeholder, which the code that formats them must supply.
    platform::registerResourceStrings(strings);
    // Adds the strings declared through DatasetStrings.h; their ids are kept in that header, not
    // in this file.
    registerDatasetStrings();
    // Adds the strings declared through VolumeExport.h, used by the I3M and VXM export commands
    // whose prompts appear in the table above.
    registerExportStrings();
}
