/*
 * Explicitly instantiates CImg for each pixel and accumulator pair that CImg.h declares extern, so
 * every user of those types links against the one compiled copy made here.
 */
#include "CImg.h"

template class CImg<unsigned char, unsigned short>;
template class CImg<unsigned short, DWORD>;
template class CImg<unsigned short, int>;
template class CImg<unsigned char, unsigned char>;
template class CImg<short, int>;
template class CImg<int, int>;
template class CImg<CRgb, CRgb>;
template class CImg<short, short>;
template class CImg<unsigned short, unsigned short>;
template class CImg<DWORD, DWORD>;
template class CImg<std::int64_t, std::int64_t>;
template class CImg<std::uint64_t, std::uint64_t>;
template class CImg<float, float>;
template class CImg<double, double>;
