/*
 * Reduces one blue, green, red pixel to a grey byte by the chosen mode.
 */
#include "ImageConversion.h"

BYTE rgbToGray(const BYTE* pixel, int mode) {
    const int blue = pixel[0], green = pixel[1], red = pixel[2];
    switch (mode) {
    case 1:
        return static_cast<BYTE>(red);
    case 2:
        return static_cast<BYTE>(green);
    case 3:
        return static_cast<BYTE>(blue);
    case 4:
        // The weights sum to 10000, so white (255, 255, 255) stays 255.
        return static_cast<BYTE>((2125 * red + 7154 * green + 721 * blue) / 10000);
    case 5:
        return static_cast<BYTE>((299 * red + 587 * green + 114 * blue) / 1000);
    default:
        return 0;
    }
}
