/*
 * Compiles the reduction templates of SliceReduction.h once for the two slice types: 8-bit pixels
 * with unsigned short and 16-bit pixels with DWORD. Every other file that includes the header sees
 * its extern template declarations and links to these instances instead of building its own.
 */
#include "SliceReduction.h"

template CImg<unsigned char, unsigned short> ImageBinMean(const CImg<unsigned char, unsigned short>*, LONG, LONG, LONG);
template CImg<unsigned char, unsigned short> ImageBinMedian(const CImg<unsigned char, unsigned short>*, LONG, LONG, LONG, unsigned char*);
template CImg<unsigned char, unsigned short> ImageCrop(const CImg<unsigned char, unsigned short>&, const RECT&);
template CImg<unsigned char, unsigned short> ImageReduceX(const CImg<unsigned char, unsigned short>&, LONG, LONG);
template CImg<unsigned short, DWORD> ImageBinMean(const CImg<unsigned short, DWORD>*, LONG, LONG, LONG);
template CImg<unsigned short, DWORD> ImageBinMedian(const CImg<unsigned short, DWORD>*, LONG, LONG, LONG, unsigned short*);
template CImg<unsigned short, DWORD> ImageCrop(const CImg<unsigned short, DWORD>&, const RECT&);
template CImg<unsigned short, DWORD> ImageReduceX(const CImg<unsigned short, DWORD>&, LONG, LONG);
