#pragma once
// Renders a dialog made from a template to a PNG file, so that a layout
// can be looked at. The dialog is shown off screen, drawn with its
// controls, and destroyed again.

#include "DialogTemplate.h"

#include <QImage>

#include <filesystem>

namespace guitest {

QImage renderDialog(const platform::DialogTemplate& dialogTemplate);
// The program's template with this id; false when it does not exist or
// the file cannot be written.
bool renderDialogToPng(UINT templateId, const std::filesystem::path& png);

} // namespace guitest
