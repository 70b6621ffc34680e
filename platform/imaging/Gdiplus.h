#pragma once
// The image services as the program's code includes them.

#include "Bitmap.h"
#include "GdiplusCodecs.h"
#include "GdiplusTypes.h"
#include "Image.h"
